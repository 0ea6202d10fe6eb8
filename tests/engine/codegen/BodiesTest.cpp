// The definitions the generator writes for classes and their properties:
// the class members, accessors, array helpers, equality, copy, move and
// serialisation lines, and events, on small fixture plug-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "GeneratorFixture.h"

namespace tavtest {
namespace {

using testing::HasSubstr;
using testing::Not;

using Bodies = Generator;

// The generated text is compared character by character, so a changed indent, blank line or order
// of members fails here just as a changed statement does. The fixture text holds only classes; the
// expected names show that they end up in the namespace Gen.
TEST_F(Bodies, ClassMembersOfAPlainClass) {
  GenerateGen(R"(<class Name="Thing" Type="Root.Abstract">
                   <property Name="Count" Type="int"/>
                 </class>)");
  // GetType answers with the override type of the object's own node where there is one. Asking for
  // the base type, or building with TAV_INCEPTION, gives the static type instead. Overwrite casts
  // the other object to this class and then uses plain assignment.
  std::string source = Read("Gen/Thing.cpp.gen");
  EXPECT_THAT(source, HasSubstr(R"(class WeakPtr<Root::APINode> Gen::Thing::sType;

const class WeakPtr<Root::APINode>& Gen::Thing::GetType(bool baseType) const {
    #ifndef TAV_INCEPTION
        if (mMeta && !mMeta->GetOverrideType().expired() && !baseType) return mMeta->GetOverrideType();
    #endif
    return sType;
}

void Gen::Thing::Overwrite(StrongPtr<Abstract> other) {
    *this = *StaticCast<Gen::Thing>(other).Ptr();
}

)"));
  // The one int property feeds three places: the C++ constructor sets it to 0, equality compares
  // it, and Serialize passes 0 as its default. The base is called first in Constructor, PostInit
  // and equality, but last in Serialize, after the class's own values. A clone is copied first,
  // then given its CopyConstructor call, and only then its PostInit.
  EXPECT_THAT(source, HasSubstr(R"(void Gen::Thing::Constructor() {
    Root::Abstract::Constructor();
}

Gen::Thing::Thing() {
    m_Count = 0;
}

void Gen::Thing::PostInit() {
    Root::Abstract::PostInit();
}

StrongPtr<Abstract> Gen::Thing::AbstractClone() const {
    StrongPtr<Gen::Thing> mWeakThis = NewPtr<Gen::Thing>(*this);
    mWeakThis->CopyConstructor(static_cast<const Abstract&>(*this));
    mWeakThis->PostInit();
    return mWeakThis;
}

WeakPtr<Gen::Thing> Gen::Thing::GetThis() const {
    return StaticCast<Gen::Thing>(mWeakThis);
}

bool Gen::Thing::operator==(const Gen::Thing& other) const {
    if (*static_cast<const Root::Abstract*>(this) != static_cast<const Root::Abstract&>(other)) return false;
    if (m_Count != other.m_Count) return false;
    return true;
}

bool Gen::Thing::operator!=(const Gen::Thing& other) const {
    return !(*this == other);
}

void Gen::Thing::Serialize(Serial* serial) {
    serial->SetThis(StaticCast<Abstract>(GetThis()));
    serial->Serialize("Count", m_Count, 0);
    Root::Abstract::Serialize(serial);
}
)"));
  // Thing declares neither an event nor a function named "~", so neither the event copying nor a
  // destructor may be written for it.
  EXPECT_THAT(source, Not(HasSubstr("CopyEvents")));
  EXPECT_THAT(source, Not(HasSubstr("::~Thing")));
}

TEST_F(Bodies, CustomTypeKeepsItsHandWrittenBody) {
  // The plug-in node is kept in a variable because the same one is generated twice: first to
  // create the stub file, then again over an edited one.
  NodePtr plugin = AddPlugin(R"(<namespace Name="Gen">
                                  <class Name="Odd" Type="Root.Abstract" Flags="customtype"/>
                                  <class Name="Size" Flags="struct"/>
                                </namespace>)");
  Generate(plugin);
  // The whole file is compared. Its starting body is the same as the one a plain class gets in its
  // generated source, so the class behaves normally until the developer changes it.
  EXPECT_EQ(Read("Gen/Odd/CustomGetType.cpp"),
            "VOODOO const class WeakPtr<Root::APINode>& Gen::Odd::GetType(bool baseType) const {\n"
            "    #ifndef TAV_INCEPTION\n"
            "        if (mMeta && !mMeta->GetOverrideType().expired() && !baseType) return mMeta->GetOverrideType();\n"
            "    #endif\n    return sType;\n}\n\n");
  // GetType may be defined in one place only. The generated source includes the developer's file,
  // so a body written there as well would define the function twice.
  std::string source = Read("Gen/Odd.cpp.gen");
  EXPECT_THAT(source, Not(HasSubstr("::GetType(")));
  EXPECT_THAT(source, HasSubstr("#include \"API/Gen/Gen/Odd/CustomGetType.cpp\"\n"));
  // A structure's GetType has no override type.
  EXPECT_THAT(Read("Gen/Size.cpp.gen"),
              HasSubstr("const class WeakPtr<Root::APINode>& Gen::Size::GetType(bool baseType) const {\n"
                        "    return sType;\n}\n\n"));
  // Overwrite takes a StrongPtr<Abstract> and casts it to the class; a structure gets no such
  // function.
  EXPECT_THAT(Read("Gen/Size.cpp.gen"), Not(HasSubstr("Overwrite")));
  // The developer's body survives the next run.
  Write("Gen/Odd/CustomGetType.cpp",
        "VOODOO const class WeakPtr<Root::APINode>& Gen::Odd::GetType(bool baseType) const {\n"
        "    return Custom();\n}\n\n");
  Generate(plugin);
  EXPECT_THAT(Read("Gen/Odd/CustomGetType.cpp"), HasSubstr("    return Custom();\n}\n"));
}

// A function named "~" asks for a destructor, and its generated body only calls the Destructor
// hook. Declaring an event is enough to get CopyEvents, in the class itself and in a class derived
// from it.
TEST_F(Bodies, DestructorAndEvents) {
  GenerateGen(R"(<class Name="Button" Type="Root.Abstract">
                   <function Name="~"/>
                   <event Name="Clicked"/>
                   <event Name="Hovered" Flags="editor"/>
                 </class>
                 <class Name="Fancy" Type="Gen.Button"/>)");
  std::string button = Read("Gen/Button.cpp.gen");
  EXPECT_THAT(button, HasSubstr("Gen::Button::~Button() {\n    Destructor();\n}\n\n"));
  // Each event that is set is replaced by its own clone, so that a copied object does not go on
  // sharing the event with its source; an empty event stays empty. The editor flag has no effect
  // here: Hovered is cloned without a guard.
  EXPECT_THAT(button, HasSubstr("void Gen::Button::CopyEvents() {\n    Root::Abstract::CopyEvents();\n"
                                "    if (evt_Clicked) evt_Clicked = evt_Clicked->Func__Clone();\n"
                                "    if (evt_Hovered) evt_Hovered = evt_Hovered->Func__Clone();\n}\n\n"));
  // In Serialize the editor flag does count: Hovered stands inside the preprocessor guard and so
  // is left out of builds that define neither TAV_EDITOR nor TAV_PROCESS. Both events come before
  // the call to the base.
  EXPECT_THAT(button,
              HasSubstr("    serial->SetThis(StaticCast<Abstract>(GetThis()));\n"
                        "    SerializeEvent(serial, \"Event_Clicked\", g_event_Gen_Button_Clicked, evt_Clicked);\n"
                        "    #if defined(TAV_EDITOR) || defined(TAV_PROCESS)\n"
                        "    SerializeEvent(serial, \"Event_Hovered\", g_event_Gen_Button_Hovered, evt_Hovered);\n"
                        "    #endif\n    Root::Abstract::Serialize(serial);\n"));
  // A class with events in a base copies them through the base.
  EXPECT_THAT(Read("Gen/Fancy.cpp.gen"),
              HasSubstr("void Gen::Fancy::CopyEvents() {\n    Gen::Button::CopyEvents();\n}\n\n"));
  // Fancy has no values of its own, but its call has to go to the nearest base, Gen::Button. Going
  // straight to Root::Abstract would lose the events that Button serialises.
  EXPECT_THAT(Read("Gen/Fancy.cpp.gen"), HasSubstr("    Gen::Button::Serialize(serial);\n}\n"));
}

TEST_F(Bodies, AbstractCloneByCopyOwner) {
  // The type handed to CopyConstructor depends on which class declares "_Copy". Own declares it
  // and passes itself as it is. Heir inherits it and casts itself to Own. Thing, in the first
  // test, has no such class above it in the fixture and casts to Abstract.
  GenerateGen(R"(<class Name="Own" Type="Root.Abstract">
                   <function Name="_Copy"><arg Name="Other" Type="Gen.Own"/></function>
                 </class>
                 <class Name="Heir" Type="Gen.Own"/>
                 <class Name="Shape" Type="Root.Abstract"><function Name="Draw" Flags="virtual,pure"/></class>)");
  EXPECT_THAT(Read("Gen/Own.cpp.gen"), HasSubstr("    mWeakThis->CopyConstructor(*this);\n"));
  EXPECT_THAT(Read("Gen/Heir.cpp.gen"),
              HasSubstr("    StrongPtr<Gen::Heir> mWeakThis = NewPtr<Gen::Heir>(*this);\n"
                        "    mWeakThis->CopyConstructor(static_cast<const Gen::Own&>(*this));\n"));
  // Shape has a pure virtual function, so no object of it can be created, and a clone function
  // that calls NewPtr for it would not compile.
  EXPECT_THAT(Read("Gen/Shape.cpp.gen"), Not(HasSubstr("AbstractClone")));
}

// Special members are declared by function names that are no ordinary identifiers: an empty name
// gives a constructor with arguments, "~" the destructor, and "_Copy" and "_Move" a constructor
// and an assignment operator each. The generated ones move the data and then call the hook of the
// matching name, such as CopyConstructor, for the hand-written part.
TEST_F(Bodies, StructureConstructorsAndTheCopyAndMovePairs) {
  GenerateGen(R"(<class Name="Span" Flags="struct">
                   <property Name="Low" Type="int"/>
                   <property Name="High" Type="int" Flags="nonequal"/>
                   <function Name=""><arg Name="Low" Type="int"/><arg Name="High" Type="int" Default="1"/></function>
                   <function Name="~"/>
                   <function Name="_Copy"><arg Name="Other" Type="Gen.Span"/></function>
                   <function Name="_Move"><arg Name="Other" Type="Gen.Span"/></function>
                 </class>
                 <class Name="Wide" Type="Gen.Span" Flags="struct">
                   <property Name="Depth" Type="float"/>
                 </class>)");
  std::string span = Read("Gen/Span.cpp.gen");
  // Unlike the class Thing, the structure sets its fields in Constructor(), which the constructor
  // without arguments calls; the one with arguments calls the overload Constructor(Low, High). The
  // flag nonequal affects comparison only: High is still set, copied and moved, but operator==
  // looks at Low alone, so the spans 1 to 5 and 1 to 9 are equal.
  EXPECT_THAT(span, HasSubstr(R"(void Gen::Span::Constructor() {
    m_Low = 0;
    m_High = 0;
}

Gen::Span::~Span() {
    Destructor();
}

Gen::Span::Span() {
    Constructor();
}

Gen::Span::Span(int Low, int High) {
    Constructor(Low, High);
}

Gen::Span::Span(const Gen::Span& Other) {
    m_Low = Other.m_Low;
    m_High = Other.m_High;
    CopyConstructor(Other);
}

Gen::Span& Gen::Span::operator=(const Gen::Span& Other) {
    Span::Destructor();
    m_Low = Other.m_Low;
    m_High = Other.m_High;
    CopyConstructor(Other);
    return *this;
}

Gen::Span::Span(Gen::Span&& Other) {
    Span::Destructor();
    m_Low = std::move(Other.m_Low);
    m_High = std::move(Other.m_High);
    MoveConstructor(Other);
}

Gen::Span& Gen::Span::operator=(Gen::Span&& Other) {
    m_Low = std::move(Other.m_Low);
    m_High = std::move(Other.m_High);
    MoveConstructor(Other);
    return *this;
}

bool Gen::Span::operator==(const Gen::Span& other) const {
    if (m_Low != other.m_Low) return false;
    return true;
}

)"));
  // Wide declares no constructor, copy or move of its own. It gets the copy and move constructors
  // because its base declares the hooks.
  std::string wide = Read("Gen/Wide.cpp.gen");
  EXPECT_THAT(wide,
              HasSubstr("void Gen::Wide::Constructor() {\n    Gen::Span::Constructor();\n    m_Depth = 0;\n}\n\n"));
  // Only the field that Wide adds is named here. The hook belongs to Span and takes a Span, which
  // is why Other is cast before the call.
  EXPECT_THAT(wide, HasSubstr("Gen::Wide::Wide(const Gen::Wide& Other) {\n    m_Depth = Other.m_Depth;\n"
                              "    CopyConstructor(StaticCast<Gen::Span>(Other));\n}\n\n"));
  EXPECT_THAT(wide, HasSubstr("Gen::Wide::Wide(Gen::Wide&& Other) {\n    m_Depth = std::move(Other.m_Depth);\n"
                              "    MoveConstructor(StaticCast<Gen::Span>(Other));\n}\n\n"));
  // The base part is compared by Span's own operator, so its exception for High holds here too:
  // two Wide values that differ only in High are equal.
  EXPECT_THAT(wide,
              HasSubstr("bool Gen::Wide::operator==(const Gen::Wide& other) const {\n"
                        "    if (*static_cast<const Gen::Span*>(this) != static_cast<const Gen::Span&>(other)) "
                        "return false;\n    if (m_Depth != other.m_Depth) return false;\n    return true;\n}\n\n"));
  // A structure's Serialize begins directly with its values. The SetThis line that classes have is
  // absent, and the base still comes last.
  EXPECT_THAT(wide, HasSubstr("void Gen::Wide::Serialize(Serial* serial) {\n"
                              "    serial->Serialize(\"Depth\", m_Depth, 0);\n    Gen::Span::Serialize(serial);\n}\n"));
}

// Covers what operator== does when a type has no properties to compare, which depends on whether
// there is an "_Equal" function and on the kind of base.
TEST_F(Bodies, Equality) {
  GenerateGen(R"(<class Name="Empty" Flags="struct"/>
                 <class Name="Same" Flags="struct">
                   <function Name="_Equal"><arg Name="Other" Type="Gen.Same"/></function>
                 </class>
                 <class Name="Free"/>)");
  // With neither a field, a base nor an "_Equal" function there is nothing to compare by, so
  // identity decides: an Empty equals itself, while two separate Empty objects are unequal.
  EXPECT_THAT(Read("Gen/Empty.cpp.gen"), HasSubstr(R"(bool Gen::Empty::operator==(const Gen::Empty& other) const {
    return this == &other;
}

bool Gen::Empty::operator!=(const Gen::Empty& other) const {
    return this != &other;
}

)"));
  // Declaring "_Equal" switches from identity to the Equality hook. Its refusal ends the
  // comparison at once; its consent still leaves room for field comparisons after it.
  EXPECT_THAT(Read("Gen/Same.cpp.gen"), HasSubstr("bool Gen::Same::operator==(const Gen::Same& other) const {\n"
                                                  "    if (!Equality(other)) return false;\n    return true;\n}\n\n"));
  // A class deriving directly from TAV::Abstract compares through Equality.
  std::string free = Read("Gen/Free.cpp.gen");
  EXPECT_THAT(free, HasSubstr("bool Gen::Free::operator==(const Gen::Free& other) const {\n"
                              "    if (!Equality(other)) return false;\n    return true;\n}\n\n"));
  // Free names no base type, so its calls go to Abstract itself and not to Root::Abstract as for
  // the other classes here.
  EXPECT_THAT(free, HasSubstr("void Gen::Free::PostInit() {\n    Abstract::PostInit();\n}\n\n"));
  EXPECT_THAT(
      free, HasSubstr("    serial->SetThis(StaticCast<Abstract>(GetThis()));\n    Abstract::Serialize(serial);\n}\n"));
}

TEST_F(Bodies, SerializeWithDomainAndCustomSerialisation) {
  // The order of the four calls is part of the check: the domain and the object are announced to
  // the serialiser before any value is handled, the custom part comes next, and the base last.
  GenerateGen(R"(<class Name="Scene" Type="Root.Abstract" Flags="domain,customserial"/>)");
  EXPECT_THAT(Read("Gen/Scene.cpp.gen"), HasSubstr(R"(void Gen::Scene::Serialize(Serial* serial) {
    serial->SetDomain(StaticCast<Abstract>(GetThis()));
    serial->SetThis(StaticCast<Abstract>(GetThis()));
    SerializeCustom(serial);
    Root::Abstract::Serialize(serial);
}
)"));
  EXPECT_THAT(Read("Gen/Scene.cpp.gen"), HasSubstr("#include \"API/Gen/Gen/Scene/SerializeCustom.cpp\"\n"));
  // The stub has an empty body, so the call in the generated Serialize has a definition to link to
  // before the developer has written anything.
  EXPECT_EQ(Read("Gen/Scene/SerializeCustom.cpp"), "VOODOO void Gen::Scene::SerializeCustom(Serial* serial) {\n\n}\n");
}

// Accessors depend on where a value lives: in a member of the class, in a base class, behind a
// resource name that is looked up late, or nowhere, when it is computed by hand-written code.
TEST_F(Bodies, AccessorsOfStoredSpawnedAndComputedProperties) {
  GenerateGen(R"(<class Name="Base" Type="Root.Abstract">
                   <property Name="Speed" Type="float" Flags="virtual" Description="Units."/>
                 </class>
                 <class Name="Props" Type="Gen.Base">
                   <property Name="Label" Type="String" Flags="scripted"/>
                   <property Name="Text" Type="String" Flags="readonly"/>
                   <property Name="Target" Type="Root.APINode" Flags="pointer,resource"/>
                   <property Name="Targets" Type="Root.APINode" Flags="pointer,resource,array"/>
                   <property Name="Items" Type="int" Flags="array"/>
                   <property Name="Shown" Type="Game.Point" Flags="transparent,array"/>
                 </class>)");
  // Props does not list Speed, yet the virtual property of its base is written out again for it,
  // with the description as a comment. The const getter casts the const away and calls the other
  // getter, so the lookup exists only once.
  std::string header = Read("Gen/Props.h.gen");
  // Spawned: the accessors forward to the base.
  EXPECT_THAT(header,
              HasSubstr("//Units.\ninline float& Gen::Props::Get_Speed() {\n    return Gen::Base::Get_Speed();\n}\n\n"
                        "inline float Gen::Props::Get_Speed() const {\n"
                        "    return const_cast<Gen::Props*>(this)->Get_Speed();\n}\n\n"
                        "//Units.\ninline void Gen::Props::Set_Speed(float value) {\n"
                        "    Gen::Base::Set_Speed(value);\n}\n\n"));
  // The lazy names of a resource node link.
  EXPECT_THAT(header, HasSubstr("inline StrongPtr<Root::APINode>& Gen::Props::Get_Target() {\n"
                                "    if (!m_Target && !m__TypeName_Target.empty()) { m_Target = "
                                "Root::APINode::Func_FindURI(m__TypeName_Target); }\n    return m_Target;\n}\n\n"));
  // The pointer and the name have to change together. The getter looks the name up whenever the
  // pointer is empty, so if clearing the pointer left the old name behind, the next read would
  // bring the old node back.
  EXPECT_THAT(header, HasSubstr("inline void Gen::Props::Set_Target(StrongPtr<Root::APINode> value) {\n"
                                "    m_Target = value;\n    m__TypeName_Target = (m_Target ? m_Target->Func_GetURI() : "
                                "String());\n}\n\n"));
  // Only slots that are empty and have a name are looked up, so a node found once is not searched
  // for again.
  EXPECT_THAT(header, HasSubstr("    for (int i = 0; i < (int)m_Targets.size(); ++i) { if (!m_Targets.at(i) && "
                                "!m__TypeName_Targets.at(i).empty()) { m_Targets.at(i) = Root::APINode::Func_FindURI("
                                "m__TypeName_Targets.at(i)); } }\n    return m_Targets;\n"));
  // The names form a second array that runs parallel to the nodes. It is resized before the loop
  // because at() does not grow an array and would fail on an index past its end.
  EXPECT_THAT(header, HasSubstr("    m_Targets = value;\n    m__TypeName_Targets.resize(m_Targets.size());\n"
                                "    for (int i = 0; i < (int)m_Targets.size(); ++i) { m__TypeName_Targets.at(i) = "
                                "(m_Targets.at(i) ? m_Targets.at(i)->Func_GetURI() : String()); }\n}\n\n"));
  // Array helpers: stored through the member, computed through the accessor.
  EXPECT_THAT(header,
              HasSubstr("inline int const& Gen::Props::Func__GetAt_Items(int Index) const {\n"
                        "    return const_cast<Gen::Props*>(this)->Func__GetAt_Items(Index);\n}\n\n"
                        "inline int const& Gen::Props::Func__GetBackAt_Items(int Index) const {\n"
                        "    return const_cast<Gen::Props*>(this)->Func__GetBackAt_Items(Index);\n}\n\n"
                        "inline int Gen::Props::Func__Size_Items() const {\n    return (int)m_Items.size();\n}\n\n"));
  // An element of a stored array is returned by reference, but one of a computed array by value:
  // Get_Shown returns a temporary array, and a reference into it would outlive the array.
  EXPECT_THAT(header, HasSubstr("inline Game::Point Gen::Props::Func__GetAt_Shown(int Index) const {\n"));
  EXPECT_THAT(header, HasSubstr("inline int Gen::Props::Func__Size_Shown() const {\n"
                                "    return const_cast<Gen::Props*>(this)->Func__Size_Shown();\n}\n\n"));
  // Hand-written: a scripted stored property keeps its body in its file.
  EXPECT_EQ(Read("Gen/Props/Property_Label.cpp"),
            "VOODOO String& Gen::Props::Get_Label() {\n    return m_Label;\n}\n\n"
            "VOODOO void Gen::Props::Set_Label(String const& value) {\n    m_Label = value;\n}\n\n");
  // Shown has no member behind it, so its getter stub returns an empty array and its setter stub
  // does nothing, whereas the stubs for Label above read and write m_Label.
  EXPECT_EQ(Read("Gen/Props/Property_Shown.cpp"),
            "VOODOO TAV::Array<Game::Point> Gen::Props::Get_Shown() {\n    return TAV::Array<Game::Point>();\n}\n\n"
            "VOODOO void Gen::Props::Set_Shown(TAV::Array<Game::Point> const& value) {\n}\n\n");
}

// A getter stub has to compile before anybody fills it in, so it returns a neutral value that
// suits the type. The whole file is compared, which also shows that a readonly property gets no
// setter.
TEST_F(Bodies, HandWrittenGetterStubsByType) {
  GenerateGen(R"(<enum Name="Mood"><const Name="Calm"/></enum>
                 <flags Name="Side"><const Name="Top"/></flags>
                 <class Name="Stubs" Type="Root.Abstract">
                   <property Name="Node" Type="Root.APINode" Flags="pointer,readonly"/>
                   <property Name="Mood" Type="Gen.Mood" Flags="readonly"/>
                   <property Name="Side" Type="Gen.Side" Flags="readonly"/>
                   <property Name="Count" Type="int" Flags="readonly"/>
                   <property Name="Where" Type="Game.Point" Flags="readonly"/>
                 </class>)");
  // A pointer gives nullptr, a number 0 and any other type a default-constructed value. An
  // enumeration gives a named constant, here Calm, while flags give 0 cast to their type, which
  // means that no flag is set.
  const std::pair<const char*, const char*> cases[] = {
      {"Node", "VOODOO StrongPtr<Root::APINode> Gen::Stubs::Get_Node() {\n    return nullptr;\n}\n\n"},
      {"Mood", "VOODOO Gen::Enum_Mood Gen::Stubs::Get_Mood() {\n    return Gen::Enum_Mood::E_Calm;\n}\n\n"},
      {"Side", "VOODOO Gen::Enum_Side Gen::Stubs::Get_Side() {\n    return (Gen::Enum_Side)0;\n}\n\n"},
      {"Count", "VOODOO int Gen::Stubs::Get_Count() {\n    return 0;\n}\n\n"},
      {"Where", "VOODOO Game::Point Gen::Stubs::Get_Where() {\n    return Game::Point();\n}\n\n"},
  };
  for (const auto& [name, text] : cases)
    EXPECT_EQ(Read(std::string("Gen/Stubs/Property_") + name + ".cpp"), text) << name;
}

TEST_F(Bodies, ArraySetterLinksEveryElementToItsOwner) {
  // Part has two parent properties of different types. A Holder suits both, as it is a Gen.Holder
  // and also derives from Root.Abstract, so both have to be filled when a part is put into it.
  GenerateGen(R"(<class Name="Part" Type="Root.Abstract">
                   <property Name="Owner" Type="Gen.Holder" Flags="weak,parent"/>
                   <property Name="Root" Type="Root.Abstract" Flags="weak,parent"/>
                 </class>
                 <class Name="Holder" Type="Root.Abstract">
                   <property Name="Parts" Type="Gen.Part" Flags="pointer,array"/>
                   <property Name="Seen" Type="Gen.Part" Flags="weak,array"/>
                 </class>)");
  std::string holder = Read("Gen/Holder.h.gen");
  // The array is stored first and the links are then set on the stored elements, with one loop per
  // parent property. Root has the type of the base, so the holder's pointer is cast for it. Each
  // element is used without a null test, so the array must not hold empty pointers.
  EXPECT_THAT(holder,
              HasSubstr("inline void Gen::Holder::Set_Parts(TAV::Array<StrongPtr<Gen::Part>> const& value) {\n"
                        "    m_Parts = value;\n    for (auto& i : m_Parts) i->Set_Owner(GetThis());\n"
                        "    for (auto& i : m_Parts) i->Set_Root(StaticCast<Root::Abstract>(GetThis()));\n}\n\n"));
  // Seen is weak and so does not own its parts. Setting it must leave their parent links alone, or
  // a part that is merely referred to would lose its real owner.
  EXPECT_THAT(holder, HasSubstr("inline void Gen::Holder::Set_Seen(TAV::Array<WeakPtr<Gen::Part>> const& value) {\n"
                                "    m_Seen = value;\n}\n\n"));
  // The parent link is restored from the reader, never stored.
  std::string part = Read("Gen/Part.cpp.gen");
  EXPECT_THAT(part, HasSubstr("    if (serial->IsParenting()) m_Owner = serial->GetParent<Gen::Holder>();\n"));
  EXPECT_THAT(part, Not(HasSubstr("\"Owner\"")));
  // The link is left out of equality as well, so two parts that differ only in their holder are
  // equal.
  EXPECT_THAT(part, Not(HasSubstr("m_Owner != other.m_Owner")));
}

// Which serialiser call a property gets follows from its type, its flags and its default. The
// class All has one property for each combination, so a changed rule shows up as one changed line
// in the expected text.
TEST_F(Bodies, SerialisationCallsByKind) {
  GenerateGen(R"(<enum Name="Mood"><const Name="Calm"/><const Name="Angry"/></enum>
                 <flags Name="Side"><const Name="Top"/><const Name="Bottom"/></flags>
                 <class Name="Item" Type="Root.Abstract"/>
                 <class Name="All" Type="Root.Abstract">
                   <property Name="Mood" Type="Gen.Mood" Default="Gen.Mood.Angry"/>
                   <property Name="Side" Type="Gen.Side" Default="Gen.Side.Top|Gen.Side.Bottom"/>
                   <property Name="Body" Type="Gen.Item"/>
                   <property Name="Speed" Type="float" Default="2"/>
                   <property Name="Rate" Type="float" Default="0.5"/>
                   <property Name="Name" Type="String" Default="&quot;x&quot;"/>
                   <property Name="Count" Type="int" Default="3"/>
                   <property Name="Next" Type="Gen.Item" Flags="weak,connection"/>
                   <property Name="Nodes" Type="Root.APINode" Flags="pointer,array,resource"/>
                   <property Name="Files" Type="Root.Resource" Flags="pointer,array,resource"/>
                   <property Name="Dyns" Type="Gen.Item" Flags="pointer,array,dynamic"/>
                   <property Name="Items" Type="Gen.Item" Flags="pointer,array"/>
                   <property Name="Dyn" Type="Gen.Item" Flags="pointer,dynamic"/>
                   <property Name="Node" Type="Root.APINode" Flags="weak,resource"/>
                   <property Name="File" Type="Root.Resource" Flags="pointer,resource"/>
                   <property Name="Child" Type="Gen.Item" Flags="pointer" Default="null"/>
                   <property Name="Made" Type="Gen.Item" Flags="pointer" Default="new"/>
                   <property Name="Look" Type="int" Flags="style"/>
                   <property Name="Calc" Type="Gen.Item" Flags="transparent"/>
                   <property Name="Peer" Type="Gen.Item" Flags="weak,transparent"/>
                   <property Name="Hidden" Type="Gen.Item" Flags="pointer,array,transparent"/>
                   <property Name="Tag" Type="String" Flags="scripted"/>
                   <property Name="Cache" Type="int" Flags="transient"/>
                   <property Name="Shared" Type="int" Flags="static"/>
                   <property Name="Inner" Type="int" Flags="customserial"/>
                 </class>)");
  // Defaults are translated into C++: 2 becomes 2.f and 0.5 becomes 0.5f for a float, a quoted
  // text is wrapped in String, and Gen.Mood.Angry becomes Gen::Enum_Mood::E_Angry. For flags, each
  // name is translated by itself and the bars between them are kept. A pointer with the default
  // null passes nullptr, while one with the default new passes no default.
  std::string source = Read("Gen/All.cpp.gen");
  // The lines follow the order of the properties. A style property gets a second line for its
  // override member. Calc and Peer have no member to refer to, so they go through their accessors
  // and only when the serialiser is a processor; the scripted Tag has a member but passes its
  // accessors too. The block is unbroken from Tag to the base call, which shows that the
  // transient, static and customserial properties declared after Tag get no line.
  EXPECT_THAT(source, HasSubstr(R"(    serial->SetThis(StaticCast<Abstract>(GetThis()));
    serial->Serialize("Mood", Gen::EnumNames_Mood, (enum_int&)m_Mood, (enum_int)(Gen::Enum_Mood::E_Angry));
    serial->SerializeFlags("Side", Gen::EnumNames_Side, (enum_int&)m_Side, (enum_int)(Gen::Enum_Side::E_Top|Gen::Enum_Side::E_Bottom));
    serial->SerializeObject("Body", m_Body, Gen::Item());
    serial->Serialize("Speed", m_Speed, 2.f);
    serial->Serialize("Rate", m_Rate, 0.5f);
    serial->Serialize("Name", m_Name, String("x"));
    serial->Serialize("Count", m_Count, 3);
    serial->SerializeConnection("Next", m_Next);
    serial->SerializeAPINode("Nodes", m_Nodes, this, &Gen::All::Get_Nodes, &Gen::All::Set_Nodes);
    serial->SerializeResource("Files", m_Files);
    serial->SerializeDynamicChildren("Dyns", m_Dyns);
    serial->SerializeChildren("Items", m_Items);
    serial->SerializeDynamic("Dyn", m_Dyn);
    serial->SerializeAPINode("Node", m_Node, this, &Gen::All::Get_Node, &Gen::All::Set_Node);
    serial->SerializeResource("File", m_File);
    serial->SerializePointer("Child", m_Child, nullptr);
    serial->SerializePointer("Made", m_Made);
    serial->Serialize("Look", m_Look, 0);
    serial->SerializeOverride("Look", m__Override_Look);
    if (serial->IsProcessor()) serial->SerializeObject("Calc", (Gen::Item&)byref<Gen::Item>(Gen::All::Get_Calc()), this, &Gen::All::Get_Calc, &Gen::All::Set_Calc);
    if (serial->IsProcessor()) serial->SerializePointer("Peer", (StrongPtr<Gen::Item>&)byref<StrongPtr<Gen::Item>>(Gen::All::Get_Peer()), this, &Gen::All::Get_Peer, &Gen::All::Set_Peer);
    serial->Serialize("Tag", m_Tag, this, &Gen::All::Get_Tag, &Gen::All::Set_Tag);
    Root::Abstract::Serialize(serial);
)"));
  // Hidden is declared between Peer and Tag. It is transparent like Peer, but as an array of
  // pointers it gets no call at all, not even one limited to a processor.
  EXPECT_THAT(source, Not(HasSubstr("\"Hidden\"")));
}

}  // namespace
}  // namespace tavtest

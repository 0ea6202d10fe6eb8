// The declarations the generator writes for each kind of node, on small
// fixture plug-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "engine/codegen/CodeGenWalk.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Declarations : public Generator {
 protected:
  // Generates a plug-in "Gen" with these members.
  void Run(const std::string& members) {
    // The wrapper makes Gen the enclosing namespace, so output paths begin with Gen and generated
    // names are qualified with Gen::. Types under Root or Game in the fixtures are not declared by
    // these members.
    Generate(AddPlugin("<namespace Name=\"Gen\">\n" + members + "</namespace>\n"));
  }
};

TEST_F(Declarations, ClassHeads) {
  // The four classes vary one thing each: a named base, no base, the struct flag and secret
  // visibility.
  Run(R"(<class Name="Shape" Type="Root.Abstract"/>
         <class Name="Bare"/>
         <class Name="Size" Flags="struct"/>
         <class Name="Hidden" Type="Root.Abstract" Visibility="secret"/>)");
  EXPECT_THAT(Read("Gen/Shape.h.gen"),
              StartsWith("#pragma once\nnamespace Gen {\nclass Shape : public Root::Abstract {\npublic:\n"
                         "    static WeakPtr<Root::APINode> sType;\n\n"
                         "    virtual const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;\n\n"
                         "    virtual void Overwrite(StrongPtr<Abstract> other);\n\n"));
  // The static member is only declared in the header, so the source has to define it once or uses
  // of it would not link.
  EXPECT_THAT(Read("Gen/Shape.cpp.gen"), HasSubstr("\nclass WeakPtr<Root::APINode> Gen::Shape::sType;\n\n"));
  // Leaving out Type does not mean having no base: a class that is not a structure falls back to
  // TAV::Abstract.
  EXPECT_THAT(Read("Gen/Bare.h.gen"), HasSubstr("class Bare : public TAV::Abstract {\npublic:\n"));
  std::string size = Read("Gen/Size.h.gen");
  // A structure gets no base at all, and its GetType loses the virtual keyword that Shape's has.
  EXPECT_THAT(size, HasSubstr("class Size {\npublic:\n    static WeakPtr<Root::APINode> sType;\n\n"
                              "    const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;\n\n"));
  EXPECT_THAT(size, Not(HasSubstr("Overwrite")));
  // The closing braces are part of the match, so Serialize must be the last member. That also
  // rules out the operator new block that other classes end with.
  EXPECT_THAT(size, HasSubstr("    Size();\n\n    bool operator==(const Gen::Size& other) const;\n\n"
                              "    bool operator!=(const Gen::Size& other) const;\n\n"
                              "    void Serialize(TAV::Serial* serial);\n\n};\n}\n\n"));
  std::string hidden = Read("Gen/Hidden.h.gen");
  // GetType follows public: directly, which proves that a secret class declares no sType. The next
  // check covers the source, where a definition without that declaration would not compile.
  EXPECT_THAT(hidden, HasSubstr("class Hidden : public Root::Abstract {\npublic:\n"
                                "    virtual const WeakPtr<Root::APINode>& GetType(bool baseType = false) const;\n\n"));
  EXPECT_THAT(Read("Gen/Hidden.cpp.gen"), Not(HasSubstr("sType")));
  // The registration lines of the visible classes give the plug-in its block.
  EXPECT_THAT(Read("Gen.h.gen"), HasSubstr("namespace Gen {\n    void Preregister();\n    void Register();\n}\n"));
}

TEST_F(Declarations, ClassesOtherThanStructures) {
  Run(R"(<class Name="Button" Type="Root.Abstract">
           <event Name="Clicked" Description="Raised on a click."/>
         </class>
         <class Name="Fancy" Type="Gen.Button"/>
         <class Name="Shape" Type="Root.Abstract">
           <function Name="Draw" Flags="virtual,pure"/>
         </class>)");
  std::string button = Read("Gen/Button.h.gen");
  // One match runs from Constructor to the end of the class. The class's operator new is
  // protected, so a plain new expression elsewhere is rejected while the befriended NewPtr can
  // still allocate; the array forms are deleted outright. Because that block leaves the access at
  // protected, public: has to be written again before the event member.
  EXPECT_THAT(button,
              HasSubstr("    void Constructor();\n\n"
                        "    template<typename T, class... Types> friend StrongPtr<T> TAV::NewPtr(Types&&... Args);\n"
                        "    template<typename T> friend void TAV::DeletePtr(T* ptr);\n\n"
                        "    Button();\n\n    void PostInit();\n\n    virtual void CopyEvents();\n\n"
                        "    virtual StrongPtr<Abstract> AbstractClone() const;\n\n"
                        "    WeakPtr<Gen::Button> GetThis() const;\n\n"
                        "    bool operator==(const Gen::Button& other) const;\n\n"
                        "    bool operator!=(const Gen::Button& other) const;\n\n"
                        "    virtual void Serialize(TAV::Serial* serial);\n\n"
                        "protected:\n    void* operator new(size_t size) { return ::operator new(size); }\n"
                        "    void* operator new[](size_t) = delete;\n    void operator delete[](void*) = delete;\n\n"
                        "public:\n    //Raised on a click.\n    StrongPtr<Root::Script> evt_Clicked;\n};\n}\n\n"));
  EXPECT_THAT(Read("Gen/Fancy.h.gen"), HasSubstr("class Fancy : public Gen::Button {\n"));
  // Fancy declares no event itself; the one it inherits from Button is enough to give it
  // CopyEvents.
  EXPECT_THAT(Read("Gen/Fancy.h.gen"), HasSubstr("    virtual void CopyEvents();\n\n"));
  std::string shape = Read("Gen/Shape.h.gen");
  // Shape has no event, neither its own nor from a base in this plug-in, so there is nothing to
  // copy.
  EXPECT_THAT(shape, Not(HasSubstr("CopyEvents")));
  // The pure function makes Shape abstract. A clone would need an instance of Shape, which C++
  // does not allow.
  EXPECT_THAT(shape, Not(HasSubstr("AbstractClone")));
  EXPECT_THAT(shape, HasSubstr("    virtual void Func_Draw() = 0;\n\n"));
  // A pure function has no body, so no body file is created for it. A function that is virtual but
  // not pure does get one, as Func_Over shows in FunctionsAndTheirArguments.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mOut) / "Gen/Shape/Method_Draw.cpp"));
}

TEST_F(Declarations, SpecialMembersOfStructures) {
  // A function with an empty name declares a constructor, while _Copy and _Move declare the copy
  // and move members. Range gives both arguments a default and Span only the second, and the
  // checks below turn on that difference.
  Run(R"(<class Name="Range" Flags="struct">
           <function Name=""><arg Name="Low" Type="int" Default="0"/><arg Name="High" Type="int" Default="1"/></function>
         </class>
         <class Name="Span" Flags="struct">
           <function Name=""><arg Name="Low" Type="int"/><arg Name="High" Type="int" Default="1"/></function>
           <function Name="_Copy"><arg Name="Other" Type="Gen.Span"/></function>
           <function Name="_Move"><arg Name="Other" Type="Gen.Span"/></function>
         </class>
         <class Name="Wide" Type="Gen.Span" Flags="struct"/>)");
  std::string range = Read("Gen/Range.h.gen");
  // With both defaults present, Range(int Low = 0, int High = 1) already accepts no arguments. A
  // separate Range() beside it would make a plain "Range r;" ambiguous.
  EXPECT_THAT(range, Not(HasSubstr("    Range();\n")));
  EXPECT_THAT(range, HasSubstr("    void Constructor(int Low = 0, int High = 1);\n\n"));
  // The parameterless Constructor is still declared, and the Range constructor follows it at once,
  // in the place where Span has its Span().
  EXPECT_THAT(range, HasSubstr("    void Constructor();\n\n    Range(int Low = 0, int High = 1);\n\n"));
  // Span(int Low, int High = 1) needs at least one argument, so Span() is declared next to it.
  // _Copy and _Move each produce a pair, a constructor and an assignment operator, that keeps the
  // argument name Other from the XML.
  EXPECT_THAT(Read("Gen/Span.h.gen"),
              HasSubstr("    void Constructor();\n\n    Span();\n\n    Span(int Low, int High = 1);\n\n"
                        "    Span(const Gen::Span& Other);\n\n    Gen::Span& operator=(const Gen::Span& Other);\n\n"
                        "    Span(Gen::Span&& Other);\n\n    Gen::Span& operator=(Gen::Span&& Other);\n\n"));
  EXPECT_THAT(Read("Gen/Span.h.gen"), HasSubstr("    void CopyConstructor(Gen::Span const& Other);\n\n"));
  // The body lives in a function named CopyConstructor, apart from the real constructor. EXPECT_EQ
  // compares the whole file, so the stub holds the signature and empty braces and nothing more.
  EXPECT_EQ(Read("Gen/Span/CopyConstructor.cpp"),
            "VOODOO void Gen::Span::CopyConstructor(Gen::Span const& Other) {\n}\n");
  EXPECT_EQ(Read("Gen/Span/MoveConstructor.cpp"),
            "VOODOO void Gen::Span::MoveConstructor(Gen::Span const& Other) {\n}\n");
  // The defaults appear in the header only, because C++ does not let a later declaration in the
  // same scope repeat a default argument.
  EXPECT_EQ(Read("Gen/Range/Constructor_0.cpp"), "VOODOO void Gen::Range::Constructor(int Low, int High) {\n}\n");
  // A base's copy and move members give the derived structure its pairs.
  EXPECT_THAT(Read("Gen/Wide.h.gen"), HasSubstr("    Wide(const Gen::Wide& Other);\n\n"
                                                "    Gen::Wide& operator=(const Gen::Wide& Other);\n\n"
                                                "    Wide(Gen::Wide&& Other);\n\n"));
}

TEST_F(Declarations, InstanceProperties) {
  // Each property picks a different storage form: plain, read-only, in a union, with a style, a
  // resource pointer, an array of those, a plain array and transparent.
  Run(R"(<class Name="Props" Type="Root.Abstract">
           <property Name="Speed" Type="float" Default="2" Description="Units per second."/>
           <property Name="Text" Type="String" Flags="readonly"/>
           <property Name="Left" Type="int" Union="Side"/>
           <property Name="Right" Type="float" Union="Side"/>
           <property Name="Color" Type="int" Flags="style"/>
           <property Name="Target" Type="Root.APINode" Flags="pointer,resource"/>
           <property Name="Targets" Type="Root.APINode" Flags="pointer,resource,array"/>
           <property Name="Items" Type="int" Flags="array"/>
           <property Name="Shown" Type="Game.Point" Flags="transparent"/>
         </class>)");
  std::string props = Read("Gen/Props.h.gen");
  // The description is repeated above the first getter and the setter but not above the const
  // getter, which returns a copy where the other returns a reference.
  EXPECT_THAT(props, HasSubstr("    //Units per second.\n    float& Get_Speed();\n\n    float Get_Speed() const;\n\n"
                               "    //Units per second.\n    void Set_Speed(float value);\n\n"));
  // Get_Left comes straight after the const getter of Text, which shows that a read-only property
  // gets no setter. Text is also returned by value, as there is no member to refer to.
  EXPECT_THAT(props, HasSubstr("    String Get_Text();\n\n    String Get_Text() const;\n\n    int& Get_Left();"));
  // For an array the const getter returns a const reference instead of a copy, and three helper
  // functions for element access and size follow the setter.
  EXPECT_THAT(props, HasSubstr("    TAV::Array<int>& Get_Items();\n\n    TAV::Array<int> const& Get_Items() const;\n\n"
                               "    void Set_Items(TAV::Array<int> const& value);\n\n"
                               "    int const& Func__GetAt_Items(int Index) const;\n\n"
                               "    int const& Func__GetBackAt_Items(int Index) const;\n\n"
                               "    int Func__Size_Items() const;\n\n"));
  // A transparent property is returned by value like a read-only one, but it keeps its setter.
  EXPECT_THAT(props, HasSubstr("    Game::Point Get_Shown();\n\n    Game::Point Get_Shown() const;\n\n"
                               "    void Set_Shown(Game::Point const& value);\n\n"));
  // Text and Shown are missing from this run of members, so neither has storage. Left and Right
  // share one union, whose constructor and destructor are written out because C++ deletes the
  // implicit ones when a member's own are not trivial. A style adds an override flag after the
  // value, and a resource adds a type name, which becomes an array when the property is one. No
  // default value shows up here, not even the 2 of Speed.
  EXPECT_THAT(props, HasSubstr("protected:\n    //Units per second.\n    float m_Speed;\n"
                               "    union Union_Side {\n    ~Union_Side() {}\n    Union_Side() {}\n"
                               "    int m_Left;\n    float m_Right;\n    } m_Side;\n"
                               "    int m_Color;\n    bool m__Override_Color;\n"
                               "    StrongPtr<Root::APINode> m_Target;\n    String m__TypeName_Target;\n"
                               "    TAV::Array<StrongPtr<Root::APINode>> m_Targets;\n"
                               "    TAV::Array<String> m__TypeName_Targets;\n"
                               "    TAV::Array<int> m_Items;\n    void* operator new(size_t size)"));
  // With no member to read, the stub returns a value-constructed String so that it compiles before
  // anyone fills it in.
  EXPECT_EQ(Read("Gen/Props/Property_Text.cpp"), "VOODOO String Gen::Props::Get_Text() {\n    return String();\n}\n\n");
  EXPECT_EQ(Read("Gen/Props/Property_Shown.cpp"),
            "VOODOO Game::Point Gen::Props::Get_Shown() {\n    return Game::Point();\n}\n\n"
            "VOODOO void Gen::Props::Set_Shown(Game::Point const& value) {\n}\n\n");
}

TEST_F(Declarations, AStyleMemberInAUnionIsRefused) {
  // The capture is set up before Run, since the message looked for is logged during generation.
  LogCapture log;
  Run(R"(<class Name="Props" Type="Root.Abstract">
           <property Name="Left" Type="int" Union="Side" Flags="style"/>
         </class>)");
  // The expected message quotes the asserted expression itself, so renaming state.node or
  // Get_Union in the generator means changing this text too.
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "Failed assertion: state.node->Get_Union().empty()"));
  // A style needs its flag beside the value, as with Color in InstanceProperties. Within a union
  // the flag would share its bytes with m_Left, and writing one would overwrite the other.
  EXPECT_THAT(Read("Gen/Props.h.gen"), Not(HasSubstr("m__Override_Left")));
}

TEST_F(Declarations, StaticAndNamespaceMembersWithTheirInitialisers) {
  // The static properties run through the forms a default can take: numbers, enumeration
  // constants, combined flags, a raw number for an enumeration, none at all, a quoted string, new
  // and null. Speed2 is not static, so it gets no definition among those expected below, and Level
  // sits outside the class to test a namespace variable.
  Run(R"(<class Name="Thing" Type="Root.Abstract"/>
         <class Name="Inits" Type="Root.Abstract">
           <property Name="Speed" Type="float" Flags="static" Default="2"/>
           <property Name="Rate" Type="float" Flags="static" Default="0.5"/>
           <property Name="Mood" Type="Game.Mood" Flags="static" Default="Game.Mood.Angry"/>
           <property Name="Layers" Type="Game.Layers" Flags="static" Default="Game.Layers.Ground|Game.Layers.Air"/>
           <property Name="Raw" Type="Game.Layers" Flags="static" Default="5"/>
           <property Name="First" Type="Game.Mood" Flags="static"/>
           <property Name="None" Type="Game.Layers" Flags="static"/>
           <property Name="Count" Type="int" Flags="static"/>
           <property Name="Name" Type="String" Flags="static"/>
           <property Name="Text" Type="String" Flags="static" Default="&quot;hi&quot;"/>
           <property Name="Where" Type="Game.Point" Flags="static,cpointer"/>
           <property Name="Child" Type="Gen.Thing" Flags="static,pointer" Default="new"/>
           <property Name="Nothing" Type="Gen.Thing" Flags="static,pointer" Default="null"/>
           <property Name="Found" Type="Gen.Thing" Flags="static,pointer" Default="&quot;App.Thing&quot;"/>
           <property Name="Look" Type="int" Flags="static,style"/>
           <property Name="Node" Type="Root.APINode" Flags="static,pointer,resource"/>
           <property Name="Speed2" Type="float" Default="3" Description="Per frame."/>
         </class>
         <property Name="Level" Type="int" Default="1" Description="The level."/>)");
  // Definitions come in XML order, each followed by the g_property_ node of its property. Floats
  // gain a suffix, so 2 becomes 2.f and 0.5 becomes 0.5f. The raw 5 needs a cast because a scoped
  // enumeration takes no plain integer. Without a default, Mood gets E_Calm, Layers a cast 0, int
  // 0 and String no initialiser. For pointers, null gives nullptr, new gives no initialiser at
  // this point, and a quoted string turns into a Func_FindURI call with the class's sType.
  EXPECT_THAT(
      Read("Gen/Inits.cpp.gen"),
      HasSubstr("float Gen::Inits::s_Speed = 2.f;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Speed;\n"
                "float Gen::Inits::s_Rate = 0.5f;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Rate;\n"
                "Game::Enum_Mood Gen::Inits::s_Mood = Game::Enum_Mood::E_Angry;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Mood;\n"
                "Game::Enum_Layers Gen::Inits::s_Layers = Game::Enum_Layers::E_Ground|Game::Enum_Layers::E_Air;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Layers;\n"
                "Game::Enum_Layers Gen::Inits::s_Raw = (Game::Enum_Layers)5;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Raw;\n"
                "Game::Enum_Mood Gen::Inits::s_First = Game::Enum_Mood::E_Calm;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_First;\n"
                "Game::Enum_Layers Gen::Inits::s_None = (Game::Enum_Layers)0;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_None;\n"
                "int Gen::Inits::s_Count = 0;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Count;\n"
                "String Gen::Inits::s_Name;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Name;\n"
                "String Gen::Inits::s_Text = \"hi\";\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Text;\n"
                "Game::Point* Gen::Inits::s_Where = nullptr;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Where;\n"
                "StrongPtr<Gen::Thing> Gen::Inits::s_Child;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Child;\n"
                "StrongPtr<Gen::Thing> Gen::Inits::s_Nothing = nullptr;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Nothing;\n"
                "StrongPtr<Gen::Thing> Gen::Inits::s_Found = Gen::Thing::Func_FindURI(\"App.Thing\", "
                "Gen::Thing::sType);\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Found;\n"
                "int Gen::Inits::s_Look = 0;\nbool Gen::Inits::m__Override_Look = false;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Look;\n"
                "StrongPtr<Root::APINode> Gen::Inits::s_Node;\nString Gen::Inits::m__TypeName_Node;\n\n"
                "StrongPtr<Root::APINode> Gen::g_property_Gen_Inits_Node;\n"));
  std::string inits = Read("Gen/Inits.h.gen");
  // The setter follows the getter directly. The const getter of instance properties has no
  // counterpart here, since a static member function cannot be const.
  EXPECT_THAT(inits, HasSubstr("    static float& Get_Speed();\n\n    static void Set_Speed(float value);\n\n"));
  EXPECT_THAT(inits, HasSubstr("    static float s_Speed;\n"));
  // The override flag is static like the value it belongs to.
  EXPECT_THAT(inits, HasSubstr("    static int s_Look;\n    static bool m__Override_Look;\n"));
  EXPECT_THAT(
      inits,
      HasSubstr("    static StrongPtr<Root::APINode> s_Node;\n    static String Gen::Inits::m__TypeName_Node;\n"));
  std::string plugin = Read("Gen.h.gen");
  // A namespace variable carries the prefix g_ instead of s_. Its description is written three
  // times, above the getter, the setter and the extern declaration.
  EXPECT_THAT(plugin, HasSubstr("namespace Gen {\n    //The level.\n    int& Get_Level();\n\n"
                                "    //The level.\n    void Set_Level(int value);\n\n"
                                "    //The level.\n    extern int g_Level;\n\n}\n"));
  // The extern line in the header only declares the variable. Its one definition, with the
  // default, goes into the globals source.
  EXPECT_THAT(Read("Gen.globals.cpp.gen"), HasSubstr("int Gen::g_Level = 1;\n\n"));
}

TEST_F(Declarations, EventsOverriddenDeclareNothing) {
  Run(R"(<class Name="Base" Type="Root.Abstract"><event Name="Hit"/></class>
         <class Name="Derived" Type="Gen.Base"><event Name="Hit" Flags="override"/></class>)");
  EXPECT_THAT(Read("Gen/Base.h.gen"), HasSubstr("public:\n    StrongPtr<Root::Script> evt_Hit;\n};\n"));
  // Derived already inherits evt_Hit from Base. A second member of that name would hide the
  // inherited one, leaving two separate scripts for one event.
  EXPECT_THAT(Read("Gen/Derived.h.gen"), Not(HasSubstr("evt_Hit")));
}

TEST_F(Declarations, FunctionsAndTheirArguments) {
  // Add covers argument defaults, and the others each vary a flag, the return type or the name.
  // The function named ~ is the destructor, and Helper stands outside the class.
  Run(R"(<class Name="Calc" Type="Root.Abstract">
           <function Name="Add" Type="int" Description="Adds.">
             <arg Name="A" Type="int" Description="First."/>
             <arg Name="B" Type="int" Default="2"/>
             <arg Name="Mode" Type="Game.Mood" Default="Game.Mood.Angry"/>
             <arg Name="Layers" Type="Game.Layers" Default="3"/>
             <arg Name="Target" Type="Gen.Calc" Flags="pointer" Default="null"/>
           </function>
           <function Name="Peek" Type="Game.Point" Flags="readonly"/>
           <function Name="Find" Type="Gen.Calc" Flags="weak"/>
           <function Name="Shared" Type="int" Flags="static"/>
           <function Name="Over" Flags="virtual"/>
           <function Name="~"/>
           <function Name="Ping" Flags="static" NetworkFlags="client"/>
           <function Name="Pong" Flags="static" NetworkFlags="client,server"/>
         </class>
         <function Name="Helper" Type="bool"/>)");
  std::string calc = Read("Gen/Calc.h.gen");
  // Only A has a description, so only A gets an @ line. The defaults are translated by type:
  // Game.Mood.Angry becomes the qualified constant, 3 for Layers becomes a cast and null becomes
  // nullptr.
  EXPECT_THAT(calc, HasSubstr("    //Adds.\n    // @A: First.\n    int Func_Add(int A, int B = 2, "
                              "Game::Enum_Mood Mode = Game::Enum_Mood::E_Angry, Game::Enum_Layers Layers = "
                              "(Game::Enum_Layers)3, StrongPtr<Gen::Calc> Target = nullptr);\n\n"));
  EXPECT_THAT(calc, HasSubstr("    Game::Point Func_Peek() const;\n\n"));
  EXPECT_THAT(calc, HasSubstr("    static int Func_Shared();\n\n"));
  EXPECT_THAT(calc, HasSubstr("    virtual void Func_Over();\n\n"));
  // The ~ function yields two declarations: Destructor, which holds the body written by hand, and
  // the real virtual destructor.
  EXPECT_THAT(calc, HasSubstr("    void Destructor();\n\n"));
  EXPECT_THAT(calc, HasSubstr("    virtual ~Calc();\n\n"));
  // The body drops the argument defaults and returns int(), a value-initialised result, so the
  // stub compiles as it stands.
  EXPECT_EQ(Read("Gen/Calc/Method_Add.cpp"),
            "VOODOO int Gen::Calc::Func_Add(int A, int B, Game::Enum_Mood Mode, Game::Enum_Layers Layers, "
            "StrongPtr<Gen::Calc> Target) {\n    return int();\n}\n");
  // const is part of the function's type, so unlike static and virtual it must be repeated in the
  // definition.
  EXPECT_EQ(Read("Gen/Calc/Method_Peek.cpp"),
            "VOODOO Game::Point Gen::Calc::Func_Peek() const {\n    return Game::Point();\n}\n");
  // The weak flag turns the returned class into a WeakPtr, and the stub returns nullptr instead of
  // a constructed value.
  EXPECT_EQ(Read("Gen/Calc/Method_Find.cpp"),
            "VOODOO WeakPtr<Gen::Calc> Gen::Calc::Func_Find() {\n    return nullptr;\n}\n");
  // virtual is left out here because C++ allows the keyword only inside the class.
  EXPECT_EQ(Read("Gen/Calc/Method_Over.cpp"), "VOODOO void Gen::Calc::Func_Over() {\n}\n");
  EXPECT_EQ(Read("Gen/Calc/Destructor.cpp"), "VOODOO void Gen::Calc::Destructor() {\n}\n");
  std::string source = Read("Gen/Calc.cpp.gen");
  // Ping names only the client in its NetworkFlags, and its body is included only where TAV_SERVER
  // is defined.
  EXPECT_THAT(source, HasSubstr("#ifdef TAV_SERVER\n#include \"API/Gen/Gen/Calc/Method_Ping.cpp\"\n#endif\n"));
  EXPECT_THAT(source, HasSubstr("\n#include \"API/Gen/Gen/Calc/Method_Pong.cpp\"\n"));
  // The check before this one would also match an include placed under the guard, since a line
  // break precedes it there as well. This one makes sure that Pong, with both client and server,
  // has no guard.
  EXPECT_THAT(source, Not(HasSubstr("#ifdef TAV_SERVER\n#include \"API/Gen/Gen/Calc/Method_Pong.cpp\"")));
  EXPECT_THAT(Read("Gen.h.gen"), HasSubstr("namespace Gen {\n    bool Func_Helper();\n}\n"));
  EXPECT_EQ(Read("Gen/Method_Helper.cpp"), "VOODOO bool Gen::Func_Helper() {\n    return bool();\n}\n");
  // A function outside any class has no class source to belong to, so the globals source includes
  // its body.
  EXPECT_THAT(Read("Gen.globals.cpp.gen"), HasSubstr("#include \"API/Gen/Gen/Method_Helper.cpp\"\n"));
}

TEST_F(Declarations, EnumerationsAtNamespaceLevel) {
  Run(R"(<enum Name="Mood"><const Name="Calm" Description="Quiet."/><const Name="Angry"/></enum>
         <enum Name="Code"><const Name="A"/><const Name="B" Default="7"/></enum>
         <flags Name="Side"><const Name="Top"/><const Name="Bottom"/></flags>)");
  // Values count up from 0 when no constant sets one. The header only declares the name table,
  // which the source file defines.
  EXPECT_EQ(Read("Gen/Enum_Mood.h.gen"),
            "#pragma once\nnamespace Gen {\n    enum class Enum_Mood : enum_int {\n    //Quiet.\n        E_Calm = 0,\n"
            "        E_Angry = 1,\n    };\n    extern const TAV::StringArray EnumNames_Mood;\n}\n");
  // The names are listed without the E_ prefix and in the order of the values, so a value can
  // serve as an index: 1 finds "Angry".
  EXPECT_THAT(Read("Gen/Enum_Mood.cpp.gen"),
              HasSubstr("using namespace Gen;\nTAV::StringArray const Gen::EnumNames_Mood = {\n    \"Calm\",\n"
                        "    \"Angry\",\n};\n\n"));
  // One explicit value leaves the whole name table out.
  EXPECT_EQ(Read("Gen/Enum_Code.h.gen"),
            "#pragma once\nnamespace Gen {\n    enum class Enum_Code : enum_int {\n        E_A = 0,\n        E_B = 7,\n"
            "    };\n}\n");
  // Here a table by position would not fit, since B sits at index 1 but has the value 7. With no
  // table to define, the source file is not written at all.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mOut) / "Gen/Enum_Code.cpp.gen"));
  // The thirteen operators, with F standing for Gen::Enum_Side.
  const std::string expected = R"(#pragma once
namespace Gen {
    enum class Enum_Side : enum_int {
        E_Top = (1U << 0),
        E_Bottom = (1U << 1),
    };
    extern const TAV::StringArray EnumNames_Side;
}
inline enum_int operator&(F a, F b) { return static_cast<enum_int>(static_cast<enum_int>(a) & static_cast<enum_int>(b)); }
inline enum_int operator&(F a, enum_int b) { return static_cast<enum_int>(static_cast<enum_int>(a) & b); }
inline enum_int operator&(enum_int a, F b) { return static_cast<enum_int>(a & static_cast<enum_int>(b)); }
inline F operator|(F a, F b) { return static_cast<F>(static_cast<enum_int>(a)|static_cast<enum_int>(b)); }
inline F operator|(F a, enum_int b) { return static_cast<F>(static_cast<enum_int>(a)|b); }
inline F operator|(enum_int a, F b) { return static_cast<F>(a|static_cast<enum_int>(b)); }
inline F operator&=(F& a, F b) { return a = static_cast<F>(a&b); }
inline F operator|=(F& a, F b) { return a = a|b; }
inline F operator~(F e) { return static_cast<F>(~static_cast<enum_int>(e)); }
inline bool operator==(enum_int a, F b) { return a == static_cast<enum_int>(b); }
inline bool operator==(F a, enum_int b) { return static_cast<enum_int>(a) == b; }
inline bool operator!=(enum_int a, F b) { return a != static_cast<enum_int>(b); }
inline bool operator!=(F a, enum_int b) { return static_cast<enum_int>(a) != b; }

)";
  // ReplaceAll changes every capital F in the template, so no other word in it may contain one. In
  // the expected operators & yields an integer, which can be tested directly in a condition, while
  // | yields the flags type. That is why &= casts its result back and |= does not.
  EXPECT_EQ(Read("Gen/Enum_Side.h.gen"), TAV::ReplaceAll(expected, "F", "Gen::Enum_Side"));
}

TEST_F(Declarations, FlagsOf32And33Constants) {
  std::string members;
  for (const char* name : {"Narrow", "Wide"}) {
    members += std::string("<flags Name=\"") + name + "\">";
    // The first letter picks the count: N gives 32 constants, F0 to F31, and the other name gives
    // 33, ending at F32.
    for (int i = 0; i < (name[0] == 'N' ? 32 : 33); ++i) members += "<const Name=\"F" + std::to_string(i) + "\"/>";
    members += "</flags>\n";
  }
  Run(members);
  std::string narrow = Read("Gen/Enum_Narrow.h.gen");
  EXPECT_THAT(narrow, HasSubstr("enum class Enum_Narrow : enum_int {\n"));
  // Bit 31 is the highest that fits 32 bits, so 32 constants still use enum_int and 1U.
  EXPECT_THAT(narrow, HasSubstr("        E_F31 = (1U << 31),\n    };\n"));
  std::string wide = Read("Gen/Enum_Wide.h.gen");
  // One constant more widens the whole enumeration: even F0, which would fit, is written with
  // 1ULL.
  EXPECT_THAT(wide, HasSubstr("enum class Enum_Wide : enum_int64 {\n        E_F0 = (1ULL << 0),\n"));
  // Shifting a 32-bit 1U by 32 is undefined in C++, so this constant depends on the wider literal.
  EXPECT_THAT(wide, HasSubstr("        E_F32 = (1ULL << 32),\n    };\n"));
  // The operators have to use the wide integer too, or a mask holding F32 would lose that bit in
  // the cast.
  EXPECT_THAT(wide, HasSubstr("inline enum_int64 operator&(Gen::Enum_Wide a, Gen::Enum_Wide b)"));
}

TEST_F(Declarations, EnumerationsInsideAClass) {
  Run(R"(<class Name="Box" Type="Root.Abstract">
           <flags Name="Side"><const Name="Top"/><const Name="Bottom"/></flags>
         </class>)");
  std::string box = Read("Gen/Box.h.gen");
  EXPECT_THAT(box, HasSubstr("public:\n    static WeakPtr<Root::APINode> sType;\n"));
  // Inside a class the name table is a static member, where an enumeration at namespace level uses
  // extern.
  EXPECT_THAT(
      box, HasSubstr("    enum class Enum_Side : enum_int {\n        E_Top = (1U << 0),\n"
                     "        E_Bottom = (1U << 1),\n    };\n    static const TAV::StringArray EnumNames_Side;\n\n"));
  // The operators come after the braces of both class and namespace, with the type fully
  // qualified. Declared inside the class, a binary operator with two parameters would not compile
  // as a member.
  EXPECT_THAT(box, HasSubstr("};\n}\n\ninline enum_int operator&(Gen::Box::Enum_Side a, Gen::Box::Enum_Side b)"));
  EXPECT_THAT(Read("Gen/Box.cpp.gen"),
              HasSubstr("TAV::StringArray const Gen::Box::EnumNames_Side = {\n    \"Top\",\n    \"Bottom\",\n};\n\n"));
  // A nested enumeration is written wholly into the files of its class and gets no header of its
  // own.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mOut) / "Gen/Enum_Side.h.gen"));
}

TEST_F(Declarations, ForwardDeclarations) {
  // In a type name, $$ separates the namespace from the type: Net$$Socket lands in namespace Net,
  // while $$Handle has nothing before the separator and stays global.
  Run(R"(<type Name="Net$$Socket" Flags="forward"/>
         <type Name="$$Handle" Flags="forward,struct"/>
         <type Name="Plain" Flags="forward"/>
         <type Name="Skipped"/>)");
  std::string plugin = Read("Gen.h.gen");
  // Plain has no separator and is also declared globally, not in Gen. The struct flag chooses the
  // keyword, and a type without the forward flag leaves no trace.
  EXPECT_THAT(plugin,
              HasSubstr("using namespace TAV;\nnamespace Net {\n    class Socket;\n}\nstruct Handle;\nclass Plain;\n"));
  EXPECT_THAT(plugin, Not(HasSubstr("Skipped")));
}

TEST_F(Declarations, PluginBlockAndTheEditorsPlugins) {
  for (const char* name : {"Root", "GUI", "Gen"}) {
    // A new capture for each name keeps an error logged for Root or GUI from being counted against
    // Gen.
    LogCapture log;
    TAV::GeneratorSections texts;
    texts.mSerializeBody = "    serial->Serialize(\"Level\", g_Level);\n";
    TAV::codegen::DeclarePluginBlock(name, texts);
    // The block is the same for all three names, so a refusal logs an error but does not hold back
    // the declarations.
    EXPECT_EQ(texts.mDeclarations, std::string("namespace ") + name +
                                       " {\n    void Serialize(TAV::Serial* serial);\n    void Preregister();\n"
                                       "    void Register();\n}\n");
    // The message includes the serialize body itself, which tells the reader which lines caused
    // the refusal.
    bool refused = log.Has(static_cast<int>(TAV::Level::Error),
                           "Plug-ins used by the editor processor cannot be serialized. This is due to the "
                           "following:\n    serial->Serialize(\"Level\", g_Level);\n");
    // Root and GUI must be refused and Gen must not. The name is streamed in so that a failure
    // shows which pass it came from.
    EXPECT_EQ(refused, std::string(name) != "Gen") << name;
  }
  TAV::GeneratorSections empty;
  TAV::codegen::DeclarePluginBlock("Gen", empty);
  // With no section filled in, not even an empty namespace block is written.
  EXPECT_EQ(empty.mDeclarations, "");
}

}  // namespace
}  // namespace tavtest

// The generator's node handles, function bodies, senders, callback builders,
// native invokers and registration lines, and the plug-in's functions, on
// small fixture plug-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "GeneratorFixture.h"

namespace tavtest {
namespace {

using testing::HasSubstr;
using testing::Not;

// Each test passes its XML to GenerateGen and compares pieces of the generated text. The checks
// look for literal code, so a change of spacing or order in the generator's output shows up here.
class Functions : public Generator {
 protected:
  void SetUp() override {
    Generator::SetUp();
    // The type of the callback builders the spawn pass makes.
    AddNode(mRoot, Kind::E_class, "Callback", "", Flag::E_struct);
  }
  // The remote-call connection class that senders take.
  void AddNetworking() {
    // Tests whose functions carry NetworkFlags call this before GenerateGen, because the generated
    // senders and checks name Networking::ConnectionRPC.
    AddPlugin(R"(<namespace Name="Networking"><class Name="ConnectionRPC" Type="Root.Abstract"/></namespace>)");
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(mOut) / relative);
  }
};

TEST_F(Functions, WhichNodesGetHandles) {
  // Actor covers the kinds of member with and without secret visibility, Image is a primary class,
  // and Size is a structure. The secret event still gets a handle, while the secret function does
  // not.
  GenerateGen(R"(<class Name="Actor" Type="Root.Abstract">
                   <property Name="Health" Type="int"/>
                   <function Name="Jump"/>
                   <event Name="Hit"/>
                   <event Name="Quiet" Visibility="secret"/>
                   <function Name="Hidden" Visibility="secret"/>
                   <enum Name="Mode"><const Name="A"/></enum>
                   <function Name="~"/>
                   <function Name=""><arg Name="X" Type="int"/></function>
                 </class>
                 <class Name="Image" Type="Root.Abstract" GeneratedFlags="primary">
                   <property Name="Width" Type="int"/>
                   <function Name="Beat" Flags="static,tick"/>
                 </class>
                 <class Name="Size" Flags="struct"/>)");
  std::string globals = Read("Gen.globals.cpp.gen");
  // A handle is looked up by its full path, then the registered flag is added with an or, so flags
  // already on the node stay set. The lines of Health and Jump must follow each other directly.
  const std::string find = R"(    g_property_Gen_Actor_Health = gAPI->Find("Gen.Actor.Health");
    g_property_Gen_Actor_Health->Set_GeneratedFlags(g_property_Gen_Actor_Health->Get_GeneratedFlags()|Root::Enum_APINodeGeneratedFlags::E_registered);
    g_function_Gen_Actor_Jump = gAPI->Find("Gen.Actor.Jump");
)";
  EXPECT_THAT(globals, HasSubstr(find));
  // The leading spaces and the trailing assignment make the whole handle name match. Without them
  // g_function_Gen_Actor__New would also be found inside the line for _New2.
  for (const char* held :
       {"g_event_Gen_Actor_Hit", "g_event_Gen_Actor_Quiet", "g_enum_Gen_Actor_Mode", "g_function_Gen_Actor__New",
        "g_function_Gen_Actor__New2", "g_function_Gen_Actor__Clone", "g_function_Gen_Image_Beat"})
    EXPECT_THAT(globals, HasSubstr(std::string("    ") + held + " = gAPI")) << held;
  // Here only the end of the name is given, after an underscore, so the check covers a handle of
  // whatever kind. Image's Width and _New get none although the class itself is registered, but
  // its ticking Beat has one in the list above.
  for (const char* none : {"Hidden", "_Get_Health", "_Set_Health", "Image_Width", "Image__New", "Gen_Actor_Find(\"\")"})
    EXPECT_THAT(globals, Not(HasSubstr(std::string("_") + none + " = gAPI"))) << none;
  // A handle is spread over three files: declared extern in the class header, defined in the class
  // source, and assigned in the plug-in's globals.
  EXPECT_THAT(Read("Gen/Actor.h.gen"),
              HasSubstr("namespace Gen {\n    extern StrongPtr<Root::APINode> g_property_Gen_Actor_Health;\n}\n"));
  EXPECT_THAT(Read("Gen/Actor.cpp.gen"), HasSubstr("StrongPtr<Root::APINode> Gen::g_property_Gen_Actor_Health;\n"));
  // Type registration: a factory class as a type and a structure before
  // the handles; a primary class in Register.
  EXPECT_THAT(globals, HasSubstr("void Gen::Preregister() {\n    gAPI->RegisterType<Gen::Actor>(\"Gen.Actor\");\n"
                                 "    gAPI->RegisterStruct<Gen::Size>(\"Gen.Size\");\n}\n\n"));
  EXPECT_THAT(globals, HasSubstr("    gAPI->RegisterType<Gen::Image>(\"Gen.Image\");\n}\n\n"));
}

TEST_F(Functions, ConstructorsCloneAndScriptedBodies) {
  // The constructor has a default value for Y, and Button_Clicked is a scripted function whose
  // first argument, This, is the object it works on.
  GenerateGen(R"(<class Name="Actor" Type="Root.Abstract" Description="&quot;Gen.Actor&quot;">
                   <function Name=""><arg Name="X" Type="int"/><arg Name="Y" Type="int" Default="2"/></function>
                   <function Name="Button_Clicked" GeneratedFlags="scripted">
                     <arg Name="This" Type="Root.Abstract" Flags="pointer"/><arg Name="X" Type="int"/>
                   </function>
                 </class>
                 <class Name="Size" Flags="struct">
                   <function Name=""><arg Name="W" Type="int"/></function>
                 </class>)");
  std::string actor = Read("Gen/Actor.h.gen");
  // The factory first makes the object, then calls Constructor, and calls PostInit last, so
  // PostInit sees a constructed object. The tick registration in the callback test relies on
  // PostInit being called here.
  EXPECT_THAT(actor, HasSubstr(R"(inline StrongPtr<Gen::Actor> Gen::Actor::Func__New() {
    StrongPtr<Gen::Actor> mWeakThis = TAV::NewPtr<Gen::Actor>();
    mWeakThis->Constructor();
    mWeakThis->PostInit();
    return mWeakThis;
}
)"));
  // The declared constructor gets a factory of its own, numbered 2 beside the plain _New. Y
  // appears without its default of 2, as C++ does not allow a default argument to be repeated in a
  // later definition.
  EXPECT_THAT(actor, HasSubstr(R"(inline StrongPtr<Gen::Actor> Gen::Actor::Func__New2(int X, int Y) {
    StrongPtr<Gen::Actor> mWeakThis = TAV::NewPtr<Gen::Actor>();
    mWeakThis->Constructor(X, Y);
)"));
  // Cloning is left to AbstractClone; the generated part only casts the result to the class.
  EXPECT_THAT(actor, HasSubstr("inline StrongPtr<Gen::Actor> Gen::Actor::Func__Clone() const {\n"
                               "    return StaticCast<Gen::Actor>(AbstractClone());\n}\n"));
  // This overload takes the object as an argument, casts it to the class and passes the remaining
  // arguments to the member function of the same name. It has the form whose address is registered
  // below.
  EXPECT_THAT(actor, HasSubstr("inline void Gen::Actor::Func_Button_Clicked(StrongPtr<Root::Abstract> This, int X) {\n"
                               "    StaticCast<Gen::Actor>(This)->Func_Button_Clicked(X);\n}\n"));
  // A structure is handled differently from a class: its factory returns a raw pointer, hands the
  // arguments straight to the C++ constructor, and calls neither Constructor nor PostInit.
  EXPECT_THAT(Read("Gen/Size.h.gen"), HasSubstr("inline Gen::Size* Gen::Size::Func__New2(int W) {\n"
                                                "    return ::new Gen::Size(W);\n}\n"));
  // The function name is split at its underscore: Button_Clicked is registered as the control
  // Button and the event Event_Clicked.
  EXPECT_THAT(
      Read("Gen.globals.cpp.gen"),
      HasSubstr("    Root::SystemInfo::Func_RegisterInternalScript(\"Gen.Actor\", \"Button\", \"Event_Clicked\", "
                "&Gen::Actor::Func_Button_Clicked);\n"));
  EXPECT_FALSE(Exists("Gen/Actor/Method_Button_Clicked.cpp.gen"));
}

TEST_F(Functions, ArrayAccessorBodiesAndTheirPlacement) {
  // The three arrays stand for three ways of storage: Parts is changed in its member directly,
  // Simple goes through its getter and setter, and Shown is computed. Part has a weak parent
  // property of type Bag, which is why storing a Part in Parts also sets its Owner.
  GenerateGen(R"(<class Name="Part" Type="Root.Abstract">
                   <property Name="Owner" Type="Gen.Bag" Flags="weak,parent"/>
                 </class>
                 <class Name="Bag" Type="Root.Abstract">
                   <property Name="Parts" Type="Gen.Part" Flags="pointer,array"/>
                   <property Name="Simple" Type="int" Flags="array,simplearray"/>
                   <property Name="Shown" Type="int" Flags="array,transparent"/>
                 </class>)");
  std::string bag = Read("Gen/Bag.h.gen");
  // Each pair holds a name for the failure message and the text to find. GetBackAt and SetBackAt
  // count from the end: with 3 elements, index 0 gives 3 - 0 - 1 = 2, the last one. Insert and
  // Remove act on the first equal element and then return; with no match they change nothing.
  // Changing Simple means reading the array, changing the copy and setting it back, so the change
  // passes through the setter.
  const std::pair<const char*, const char*> cases[] = {
      {"Add_Parts",
       "inline void Gen::Bag::Func__Add_Parts(StrongPtr<Gen::Part> Value) {\n"
       "    m_Parts.push_back(Value);\n    m_Parts.back()->Set_Owner(GetThis());\n}\n"},
      {"InsertAt_Parts",
       "inline void Gen::Bag::Func__InsertAt_Parts(int Index, StrongPtr<Gen::Part> Value) {\n"
       "    m_Parts.insertat(Index, Value);\n    m_Parts.at(Index)->Set_Owner(GetThis());\n}\n"},
      {"Insert_Parts",
       "inline void Gen::Bag::Func__Insert_Parts(StrongPtr<Gen::Part> Index, StrongPtr<Gen::Part> Value) {\n"
       "    for (int i = 0; i < Func__Size_Parts(); ++i) {\n"
       "        if (Func__GetAt_Parts(i) == Index) {\n"
       "            Func__InsertAt_Parts(i, Value);\n            return;\n        }\n    }\n}\n"},
      {"RemoveAt_Parts", "inline void Gen::Bag::Func__RemoveAt_Parts(int Index) {\n    m_Parts.remove(Index);\n}\n"},
      {"Remove_Parts",
       "inline void Gen::Bag::Func__Remove_Parts(StrongPtr<Gen::Part> Value) {\n"
       "    for (int i = 0; i < Func__Size_Parts(); ++i) {\n"
       "        if (Func__GetAt_Parts(i) == Value) {\n"
       "            Func__RemoveAt_Parts(i);\n            return;\n        }\n    }\n}\n"},
      {"GetAt_Parts",
       "inline StrongPtr<Gen::Part>& Gen::Bag::Func__GetAt_Parts(int Index) {\n"
       "    return m_Parts.at(Index);\n}\n"},
      {"GetBackAt_Parts",
       "inline StrongPtr<Gen::Part>& Gen::Bag::Func__GetBackAt_Parts(int Index) {\n"
       "    return Func__GetAt_Parts(Func__Size_Parts() - Index - 1);\n}\n"},
      {"SetAt_Parts",
       "inline void Gen::Bag::Func__SetAt_Parts(int Index, StrongPtr<Gen::Part> Value) {\n"
       "    m_Parts.at(Index) = Value;\n    m_Parts.at(Index)->Set_Owner(GetThis());\n}\n"},
      {"SetBackAt_Parts",
       "inline void Gen::Bag::Func__SetBackAt_Parts(int Index, StrongPtr<Gen::Part> Value) {\n"
       "    Func__SetAt_Parts(Func__Size_Parts() - Index - 1, Value);\n}\n"},
      {"Clear_Parts", "inline void Gen::Bag::Func__Clear_Parts() {\n    m_Parts.clear();\n}\n"},
      {"Size_Parts", "inline int Gen::Bag::Func__Size_Parts() {\n    return (int)m_Parts.size();\n}\n"},
      {"Add_Simple",
       "inline void Gen::Bag::Func__Add_Simple(int Value) {\n    auto a = Get_Simple();\n"
       "    a.push_back(Value);\n    Set_Simple(a);\n}\n"},
      {"InsertAt_Simple", "    a.insertat(Index, Value);\n"},
      {"RemoveAt_Simple", "    auto a = Get_Simple();\n    a.remove(Index);\n    Set_Simple(a);\n"},
      {"GetAt_Simple",
       "inline int& Gen::Bag::Func__GetAt_Simple(int Index) {\n    return Get_Simple().at(Index);\n}\n"},
      {"SetAt_Simple", "    a.at(Index) = Value;\n"},
      {"Clear_Simple", "inline void Gen::Bag::Func__Clear_Simple() {\n    Set_Simple({});\n}\n"},
      {"Size_Simple", "inline int Gen::Bag::Func__Size_Simple() {\n    return (int)Get_Simple().size();\n}\n"},
      {"Insert_Shown", "inline void Gen::Bag::Func__Insert_Shown(int Index, int Value) {\n"},
  };
  // Failures are expectations and not assertions, so one run reports each accessor that differs,
  // by its name.
  for (const auto& [name, text] : cases) EXPECT_THAT(bag, HasSubstr(text)) << name;
  // The accessors of a computed property are hand-written, with these first
  // versions; the ones complete in themselves stay inline.
  EXPECT_EQ(Read("Gen/Bag/Method__Add_Shown.cpp"),
            "VOODOO void Gen::Bag::Func__Add_Shown(int Value) {\n"
            "    m_Shown.push_back(Value);\n}\n");
  // GetAt of the computed property returns the element by value, where the inline GetAt_Simple
  // returns a reference.
  EXPECT_EQ(Read("Gen/Bag/Method__GetAt_Shown.cpp"),
            "VOODOO int Gen::Bag::Func__GetAt_Shown(int Index) {\n    return Get_Shown().at(Index);\n}\n");
  EXPECT_EQ(Read("Gen/Bag/Method__Size_Shown.cpp"),
            "VOODOO int Gen::Bag::Func__Size_Shown() {\n    return (int)Get_Shown().size();\n}\n");
  // Insert is built from the Size, GetAt and InsertAt accessors alone, so it needs no hand-written
  // part even for Shown. Parts is not computed, so its accessors stay in the header.
  EXPECT_FALSE(Exists("Gen/Bag/Method__Insert_Shown.cpp"));
  EXPECT_FALSE(Exists("Gen/Bag/Method__Add_Parts.cpp"));
}

TEST_F(Functions, SpawnedMembersForwardToTheBase) {
  // Derived declares nothing itself. Its three methods come from the virtual ones of Base, and
  // each gets a hand-written file whose first version calls the base.
  GenerateGen(R"(<class Name="Base" Type="Root.Abstract">
                   <function Name="Make" Type="Gen.Base" Flags="virtual,pointer,poly"/>
                   <function Name="Count" Type="int" Flags="virtual,poly"/>
                   <function Name="Run" Flags="virtual"><arg Name="X" Type="int"/></function>
                 </class>
                 <class Name="Derived" Type="Gen.Base"/>)");
  // The base returns a pointer to Base, so the forwarded result is cast to the derived pointer
  // type.
  EXPECT_EQ(Read("Gen/Derived/Method_Make.cpp"),
            "VOODOO StrongPtr<Gen::Derived> Gen::Derived::Func_Make() {\n"
            "    return StaticCast<Gen::Derived>(Gen::Base::Func_Make());\n}\n");
  // The spawn pass gives a poly copy its class as result type.
  EXPECT_EQ(Read("Gen/Derived/Method_Count.cpp"),
            "VOODOO Gen::Derived Gen::Derived::Func_Count() {\n"
            "    return static_cast<Gen::Derived>(Gen::Base::Func_Count());\n}\n");
  // Run is not poly and returns nothing, so the arguments are passed on without a cast or a
  // return.
  EXPECT_EQ(Read("Gen/Derived/Method_Run.cpp"),
            "VOODOO void Gen::Derived::Func_Run(int X) {\n"
            "    Gen::Base::Func_Run(X);\n}\n");
  // The method that is declared in the class itself has no base to call and starts with an empty
  // result, nullptr for a pointer.
  EXPECT_EQ(Read("Gen/Base/Method_Make.cpp"),
            "VOODOO StrongPtr<Gen::Base> Gen::Base::Func_Make() {\n"
            "    return nullptr;\n}\n");
}

TEST_F(Functions, SendersWithAndWithoutRedundantArguments) {
  AddNetworking();
  // Shout is marked redundant both as a function and on its Text argument, but not on Count. Ask
  // has no redundant mark, so the two senders show both forms.
  GenerateGen(R"(<class Name="Actor" Type="Root.Abstract">
                   <function Name="Shout" Flags="static" NetworkFlags="server,redundant">
                     <arg Name="Text" Type="String" NetworkFlags="redundant"/><arg Name="Count" Type="int"/>
                   </function>
                   <function Name="Ask" Type="int" Flags="static" NetworkFlags="client"><arg Name="Q" Type="int"/></function>
                 </class>)");
  std::string actor = Read("Gen/Actor.h.gen");
  // The redundant stream starts with the function's handle and then takes only the marked
  // arguments. Text is therefore written to both streams and Count only to the main one. The
  // arguments are written in the order they are declared, the order in which the invoker on the
  // other side has to read them. Without a connection the sender logs a message and returns false
  // before it writes anything.
  EXPECT_THAT(
      actor,
      HasSubstr(
          R"(inline bool Gen::Actor::Func__Send_Shout(StrongPtr<Networking::ConnectionRPC> Connection, String const& Text, int Count) {
#if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)
    if (!Connection) { TAV_LOG_MINOR("No connection to send 'Func__Send_Shout'."); return false; }
    Root::StreamMemory stream;
    stream.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
    Root::StreamMemory streamRedundants;
    streamRedundants.Func_WritePointer(g_function_Gen_Actor_Shout);
    stream.Func_WriteString(Text);
    streamRedundants.Func_WriteString(Text);
    stream.Func_WriteInt(Count);
    return Connection->Func_SendRPC(g_function_Gen_Actor_Shout, stream, streamRedundants);
#else
    return false;
#endif
}
)"));
  // With nothing marked redundant, no second stream is filled and an empty one is passed in its
  // place.
  EXPECT_THAT(actor, HasSubstr("    stream.Func_WriteInt(Q);\n"
                               "    return Connection->Func_SendRPC(g_function_Gen_Actor_Ask, stream, "
                               "Root::StreamMemory());\n#else\n"));
  // A sender is only a wrapper around the handle of the function it sends, so it has no handle of
  // its own.
  EXPECT_THAT(actor, Not(HasSubstr("g_function_Gen_Actor__Send_Shout")));
}

TEST_F(Functions, NativeInvokersAndTheServerGuard) {
  AddNetworking();
  // The three functions outside a class differ in one point each: the plain case, a lower-case
  // first letter, and an argument that is a raw C pointer. The methods in Actor cover calls to the
  // server, calls to the client, and the two test visibilities.
  GenerateGen(R"(<function Name="PluginInit"/>
                 <function Name="pluginInit"/>
                 <function Name="PluginRaw"><arg Name="Data" Type="int" Flags="cpointer"/></function>
                 <class Name="Actor" Type="Root.Abstract">
                   <function Name="Shout" Flags="static" NetworkFlags="server"><arg Name="Text" Type="String"/></function>
                   <function Name="Ask" Type="int" Flags="static" NetworkFlags="client"><arg Name="Q" Type="int"/></function>
                   <function Name="Check" Visibility="test"/>
                   <function Name="Hidden" Visibility="test_boot" Flags="static">
                     <arg Name="In" Type="Root.Stream"/>
                   </function>
                 </class>)");
  std::string globals = Read("Gen.globals.cpp.gen");
  // An invoker has the same two parameters whether it uses them or not, so that all can be stored
  // by the same Set_ScripterCaller. PluginInit takes no arguments and belongs to no object, so
  // both stay unused.
  EXPECT_THAT(globals, HasSubstr(R"(#ifndef TAV_INCEPTION
static void _Scripter_Caller_Gen_Func_PluginInit(Root::Stream& Parameters, StrongPtr<Abstract> This) {
    Gen::Func_PluginInit();
}
#endif

)"));
  // The match on the name respects case: PluginInit gets an invoker and pluginInit does not.
  EXPECT_THAT(globals, Not(HasSubstr("_Scripter_Caller_Gen_Func_pluginInit")));
  // The name alone is not enough either, since a function with a raw pointer argument gets no
  // invoker.
  EXPECT_THAT(globals, Not(HasSubstr("_Scripter_Caller_Gen_Func_PluginRaw")));
  // The arguments are read from the stream first, and then the sender's connection is checked. If
  // the peer is no longer connected, the function is not called at all.
  EXPECT_THAT(globals, HasSubstr(R"(#ifndef TAV_INCEPTION
static void _Scripter_Caller_Gen_Actor_Func_Shout(Root::Stream& Parameters, StrongPtr<Abstract> This) {
    String arg1;
    arg1 = Parameters.Func_ReadString();
    if (!Networking::ConnectionRPC::Get_ReceivedMessageConnection()->Get_Connected()) return;
    Gen::Actor::Func_Shout(arg1);
}
#endif

)"));
  // An invoker with a result gives the empty one to a call from a peer that
  // is gone; a method only the client calls is compiled on the server.
  EXPECT_THAT(globals, HasSubstr(R"(#ifndef TAV_INCEPTION
#ifdef TAV_SERVER
static int _Scripter_Caller_Gen_Actor_Func_Ask(Root::Stream& Parameters, StrongPtr<Abstract> This) {
    int arg1;
    arg1 = Parameters.Func_ReadInt();
    if (!Networking::ConnectionRPC::Get_ReceivedMessageConnection()->Get_Connected()) return {};
    return Gen::Actor::Func_Ask(arg1);
}
#endif
#endif

)"));
  // The registration line sits inside the same two guards as the invoker. A build without
  // TAV_SERVER has no such function, and taking its address there would not compile.
  EXPECT_THAT(globals,
              HasSubstr("#ifndef TAV_INCEPTION\n#ifdef TAV_SERVER\n"
                        "    g_function_Gen_Actor_Ask->Set_ScripterCaller(&_Scripter_Caller_Gen_Actor_Func_Ask);\n"
                        "#endif\n#endif\n"));
  // The factories the generator adds can be called through an invoker too, and this one returns
  // the new object.
  EXPECT_THAT(globals, HasSubstr("static StrongPtr<Gen::Actor> _Scripter_Caller_Gen_Actor_Func__New("));
  EXPECT_THAT(globals, HasSubstr("_Scripter_Caller_Gen_Actor_Func_Check("));
  // A Stream argument is held in a local StreamMemory, filled by ReadStream, and passed on like
  // the others.
  EXPECT_THAT(globals, HasSubstr("    Root::StreamMemory arg1;\n    arg1 = Parameters.Func_ReadStream();\n"
                                 "    Gen::Actor::Func_Hidden(arg1);\n"));
  // Senders and callback builders have none.
  EXPECT_THAT(globals, Not(HasSubstr("Func__Send_")));
  // The callers stand between Serialize and Preregister.
  EXPECT_LT(globals.find("static void _Scripter_Caller_"), globals.find("void Gen::Preregister()"));
}

TEST_F(Functions, CallbackBuildersTicksAndNetworkFunctions) {
  AddNetworking();
  // Tick needs an object and Beat is static, so they are registered in different places. Notify is
  // a callback with an argument, and Sync is called on the server.
  GenerateGen(R"(<class Name="Actor" Type="Root.Abstract">
                   <function Name="Tick" Flags="tick"/>
                   <function Name="Beat" Flags="static,tick"/>
                   <function Name="Notify" Flags="static,callback"><arg Name="Code" Type="int"/></function>
                   <function Name="Sync" Flags="static" NetworkFlags="server"/>
                 </class>)");
  std::string actor = Read("Gen/Actor.h.gen");
  // The builder of a member function takes the object as This and hands it to the callback as the
  // last value. The stream stays empty because Tick has no arguments.
  EXPECT_THAT(actor, HasSubstr("inline Root::Callback Gen::Actor::Func__Callback_Tick(StrongPtr<Gen::Actor> This) {\n"
                               "    Root::StreamMemory stream;\n"
                               "    return Root::Callback(g_function_Gen_Actor_Tick, stream, This);\n}\n"));
  // A static function has no object, so nullptr is passed. Its argument is written to the stream
  // when the callback is built, which fixes the value for the later call.
  EXPECT_THAT(actor, HasSubstr("inline Root::Callback Gen::Actor::Func__Callback_Notify(int Code) {\n"
                               "    Root::StreamMemory stream;\n    stream.Func_WriteInt(Code);\n"
                               "    return Root::Callback(g_function_Gen_Actor_Notify, stream, nullptr);\n}\n"));
  std::string source = Read("Gen/Actor.cpp.gen");
  // The destructor undoes what PostInit registers, so the tick does not outlast its object. The
  // check of gAPI skips this when the API is already gone.
  EXPECT_THAT(source, HasSubstr(R"(Gen::Actor::~Actor() {
    #if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)
        if (TAV::gAPI) Root::SystemInfo::Func_UnregisterTick(g_function_Gen_Actor_Tick, this);
    #endif
}

)"));
  // The base's PostInit runs before the tick is registered. The callback is given the object
  // through mWeakThis, cast to the class.
  EXPECT_THAT(source, HasSubstr(R"(void Gen::Actor::PostInit() {
    Root::Abstract::PostInit();
    #if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)
        Root::SystemInfo::Func_RegisterTick(Gen::Actor::Func__Callback_Tick(StaticCast<Gen::Actor>(mWeakThis)));
    #endif
}
)"));
  // The ticking class needs its destructor declared in the header, because the body above is
  // defined in the source file.
  EXPECT_THAT(Read("Gen/Actor.h.gen"), HasSubstr("    virtual ~Actor();\n\n"));
  std::string globals = Read("Gen.globals.cpp.gen");
  // A static tick belongs to no object, so it is registered once for the plug-in, in the globals
  // file.
  EXPECT_THAT(globals, HasSubstr("    #if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)\n"
                                 "        Root::SystemInfo::Func_RegisterTick(Gen::Actor::Func__Callback_Beat());\n"
                                 "    #endif\n"));
  // The handle is tested first, so a function whose lookup gave nothing is not registered for the
  // network.
  EXPECT_THAT(globals, HasSubstr("    #if !defined(TAV_INCEPTION) && !defined(TAV_PROCESS)\n"
                                 "        if (g_function_Gen_Actor_Sync) Networking::ConnectionRPC::"
                                 "Func_RegisterNetworkFunction(g_function_Gen_Actor_Sync);\n    #endif\n"));
  // Tick's builder needs an object, so a call without arguments in the globals file would not
  // compile. It is registered in PostInit instead.
  EXPECT_THAT(globals, Not(HasSubstr("Func__Callback_Tick());")));
}

TEST_F(Functions, URIResolverStandsBeforeItsFindURIHandle) {
  // Both classes have a static FindURI, but Asset's takes the address, the type and the base,
  // while Other's takes only the address. Only the first form makes the class a resolver.
  GenerateGen(R"(<class Name="Asset" Type="Root.Abstract">
                   <function Name="FindURI" Type="Root.Abstract" Flags="static,pointer">
                     <arg Name="URI" Type="String"/><arg Name="Type" Type="Root.APINode" Flags="pointer"/>
                     <arg Name="Base" Type="Root.Abstract" Flags="pointer"/>
                   </function>
                 </class>
                 <class Name="Other" Type="Root.Abstract">
                   <function Name="FindURI" Type="Root.Abstract" Flags="static,pointer">
                     <arg Name="URI" Type="String"/>
                   </function>
                 </class>)");
  std::string globals = Read("Gen.globals.cpp.gen");
  // The two lines are matched as one text, so nothing may come between the registration and the
  // lookup of the handle.
  EXPECT_THAT(globals, HasSubstr("    gAPI->RegisterURI<Gen::Asset>();\n"
                                 "    g_function_Gen_Asset_FindURI = gAPI->Find(\"Gen.Asset.FindURI\");\n"));
  EXPECT_THAT(globals, Not(HasSubstr("RegisterURI<Gen::Other>")));
}

TEST_F(Functions, ThePluginsFunctionsAndGlobals) {
  // The plug-in's own properties cover three kinds of start: a plain value with a default, an
  // instance made by the plug-in, and a resource that is loaded from the text in its Description.
  GenerateGen(R"(<class Name="Thing" Type="Root.Abstract"/>
                 <property Name="Level" Type="int" Default="1"/>
                 <property Name="Main" Type="Gen.Thing" Flags="pointer" GeneratedFlags="instance"/>
                 <property Name="Logo" Type="Root.Resource" Flags="pointer" GeneratedFlags="resource"
                           Description="&quot;Images/logo&quot;"/>
                 <function Name="PluginInit"/>)");
  std::string globals = Read("Gen.globals.cpp.gen");
  // A plain value is serialized along with its default of 1, while the two pointers go through
  // SerializePointer, which takes none. The end of the text also pins that the invokers follow
  // directly after this function.
  EXPECT_THAT(globals, HasSubstr(R"(void Gen::Serialize(Serial* serial) {
    serial->Serialize("Level", g_Level, 1);
    serial->SerializePointer("Main", g_Main);
    serial->SerializePointer("Logo", g_Logo);
}

#ifndef TAV_INCEPTION
static )"));
  // The plug-in itself is registered after its types. The handles are looked up only in Register,
  // whose first line here is the one for Thing's factory.
  EXPECT_THAT(globals, HasSubstr(R"(#endif

void Gen::Preregister() {
    gAPI->RegisterType<Gen::Thing>("Gen.Thing");
    Root::SystemInfo::Func_RegisterPlugin("Gen");
}

void Gen::Register() {
    g_function_Gen_Thing__New = gAPI->Find("Gen.Thing._New");
)"));
  EXPECT_THAT(globals, HasSubstr("    g_property_Gen_Level = gAPI->Find(\"Gen.Level\");\n"));
  // An instance property is filled by calling the factory of its class, so the object has been
  // through Constructor and PostInit.
  EXPECT_THAT(globals, HasSubstr("    g_Main = Gen::Thing::Func__New();\n"));
  // The Description carries its own quotes in the XML, so it can be placed in the code unchanged
  // as a C++ string. The type passed on is the static type of the property's class.
  EXPECT_THAT(globals,
              HasSubstr("    g_Logo = Root::Resource::Func_FindURI(\"Images/logo\", Root::Resource::sType);\n"));
  // The closing brace in the text makes this the last thing Register does, after the handle it
  // uses has been assigned.
  EXPECT_THAT(globals,
              HasSubstr("#ifndef TAV_INCEPTION\n"
                        "    g_function_Gen_PluginInit->Set_ScripterCaller(&_Scripter_Caller_Gen_Func_PluginInit);\n"
                        "#endif\n}\n\n"));
  // The header declares the three functions in the plug-in's namespace; their bodies are the ones
  // checked in the globals file above.
  EXPECT_THAT(Read("Gen.h.gen"), HasSubstr("namespace Gen {\n    void Serialize(TAV::Serial* serial);\n"
                                           "    void Preregister();\n    void Register();\n}\n"));
}

}  // namespace
}  // namespace tavtest

// The XML reader's parse held against tinyxml2's: for every text, well-formed
// or not, the same elements, names and decoded values, or the same error;
// and the common forms go through the scan rather than tinyxml2.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/serial/SerialXML.h"
#include "base/serial/XMLTree.h"

namespace {

using TAV::XMLTree;

// The elements as one line of text: names, attributes with their value
// lengths (a value may hold any character), children nested.
void XmlTreeDumpElement(const XMLTree& tree, int element, std::string& out) {
  out += "<";
  out += tree.Name(element);
  out += "|";
  for (int a = tree.FirstAttribute(element); a < tree.EndAttribute(element); ++a) {
    const char* value = tree.AttributeValue(a);
    out += std::string(tree.AttributeName(a)) + "=" + std::to_string(std::strlen(value)) + ":" + value + ";";
  }
  out += ">";
  for (int child = tree.FirstChild(element, nullptr); child != XMLTree::kNone; child = tree.NextSibling(child, nullptr))
    XmlTreeDumpElement(tree, child, out);
  out += "</>";
}

std::string XmlTreeDump(const XMLTree& tree) {
  std::string out;
  for (int e = tree.First(); e != XMLTree::kNone; e = tree.NextSibling(e, nullptr)) XmlTreeDumpElement(tree, e, out);
  return out;
}

void XmlTreeDumpPeer(const tinyxml2::XMLElement* element, std::string& out) {
  out += "<";
  out += element->Name();
  out += "|";
  for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
    out += std::string(a->Name()) + "=" + std::to_string(std::strlen(a->Value())) + ":" + a->Value() + ";";
  out += ">";
  for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    XmlTreeDumpPeer(child, out);
  out += "</>";
}

// How a text fared: taken by the scan, and with tinyxml2's error name if any.
struct XmlTreeOutcome {
  bool scanned = false;
  std::string error;
};

// Parses `text` with tinyxml2, with the full parse and with the scan alone,
// and expects them to agree.
XmlTreeOutcome XmlTreeAgrees(const std::string& text) {
  SCOPED_TRACE(testing::PrintToString(text));
  tinyxml2::XMLDocument peer(true, tinyxml2::PRESERVE_WHITESPACE);
  peer.Parse(text.data(), text.size());
  std::string peerElements, peerError;
  if (peer.Error()) {
    peerError = std::string(peer.ErrorName()) + ": " + peer.ErrorStr();
    if (peer.ErrorID() == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED)
      peerError += " The reader's limit is " + std::to_string(TINYXML2_MAX_ELEMENT_DEPTH) + " nested elements.";
  } else {
    for (const tinyxml2::XMLElement* e = peer.FirstChildElement(); e; e = e->NextSiblingElement())
      XmlTreeDumpPeer(e, peerElements);
  }

  XMLTree full;
  EXPECT_EQ(full.Parse(text), !peer.Error());
  EXPECT_EQ(full.Error(), peerError);
  EXPECT_EQ(XmlTreeDump(full), peerElements);

  XMLTree scan;
  XmlTreeOutcome outcome;
  outcome.scanned = scan.Scan(text);
  if (outcome.scanned) {
    EXPECT_FALSE(peer.Error()) << "the scan took a text tinyxml2 refuses";
    EXPECT_EQ(XmlTreeDump(scan), peerElements);
  } else {
    EXPECT_EQ(scan.First(), XMLTree::kNone);
  }
  outcome.error = peer.Error() ? peer.ErrorName() : "";
  return outcome;
}

std::string XmlTreeNested(int depth, const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  text += inner;
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(XMLTree, WellFormedFormsGoThroughTheScan) {
  const std::vector<std::string> texts = {
      "<Root/>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root A=\"1\" B='two'>\n  <Child/>\n  <Child C=\"3\"></Child>\n</Root>\n",
      "\xEF\xBB\xBF<Root/>",
      "  \n\t<Root/>\n\n",
      "<?xml version=\"1.0\"?><?second?><!-- note -- with dashes --><Root/>",
      "<Root><!-- <Fake/> --><![CDATA[<Fake A=\"1\"/> ]] >]]><Real/>text &amp; more<Last/></Root>",
      "<!DOCTYPE Root><Root/>",
      "<Root E=\"a &amp; b &lt;c&gt; &quot;q&quot; &apos;s&apos;\"/>",
      "<Root N=\"&#65;&#x42;&#0067;&#x00e9;&#233;&#x20AC;&#x1F600;&#x10FFFF;&#x1FFFFF;&#9;&#10;\"/>",
      "<Root U=\"&unknown; &amp &am; & ; &\"/>",
      "<Root L=\"a\r\nb\rc\n\rd\ne\r\n\r\n\"/>",
      "<Root L=\"&#13;&#10;\r&#13;\"/>",
      "<Root Q='say \"hi\" > <there>' R=\"it's\"/>",
      "<Root\tA\n=\r\"1\"\v\fB = '2' />",
      "<Root A=\"1\"B=\"2\"/>",
      "< Root ></Root  \n>",
      "<ns:Root x.y-z_1=\"\" _a=\"\" :b=\"\"/>",
      "<R\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC=\"\xF0\x9F\x98\x80\"/>",
      "before<Root/>after<Second A=\"1\"/>",
      "<Root><A/><B/><A/></Root><Root2/>",
      "<!-- only a comment -->",
      "<Root><![CDATA[]]></Root>",
      XmlTreeNested(90),
  };
  for (const std::string& text : texts) {
    const XmlTreeOutcome outcome = XmlTreeAgrees(text);
    EXPECT_TRUE(outcome.scanned) << text;
    EXPECT_EQ(outcome.error, "") << text;
  }
}

TEST(XMLTree, MalformedAndUnusualTextsGetTinyxml2sAnswer) {
  struct Case {
    std::string text;
    const char* error;  // tinyxml2's, "" for a text it takes
  };
  const std::vector<Case> cases = {
      {"", "XML_ERROR_EMPTY_DOCUMENT"},
      {" \n\t ", "XML_ERROR_EMPTY_DOCUMENT"},
      {"\xEF\xBB\xBF", "XML_ERROR_EMPTY_DOCUMENT"},
      {"<Root>", "XML_ERROR_MISMATCHED_ELEMENT"},
      {"<Root><Open></Root>", "XML_ERROR_MISMATCHED_ELEMENT"},
      {"<Root></Roo>", "XML_ERROR_MISMATCHED_ELEMENT"},
      {"<Root></Rooty>", "XML_ERROR_MISMATCHED_ELEMENT"},
      {"<Root A=\"1\" A=\"2\"/>", "XML_ERROR_PARSING_ATTRIBUTE"},
      {"<Root A=\"1/>", "XML_ERROR_PARSING_ATTRIBUTE"},
      {"<Root A=1/>", "XML_ERROR_PARSING_ATTRIBUTE"},
      {"<Root A/>", "XML_ERROR_PARSING_ATTRIBUTE"},
      {"<Root 1A=\"1\"/>", "XML_ERROR_PARSING_ELEMENT"},
      {"<Root", "XML_ERROR_PARSING_ELEMENT"},
      {"<Root/", "XML_ERROR_PARSING_ELEMENT"},
      {"<1Root/>", "XML_ERROR_PARSING"},
      {"<>", "XML_ERROR_PARSING"},
      {"<Root/><?xml version=\"1.0\"?>", "XML_ERROR_PARSING_DECLARATION"},
      {"<!-- c --><?xml version=\"1.0\"?><Root/>", "XML_ERROR_PARSING_DECLARATION"},
      {"<Root><?pi?></Root>", "XML_ERROR_PARSING_DECLARATION"},
      {"<?xml version=\"1.0\"", "XML_ERROR_PARSING_DECLARATION"},
      {"<Root><!-- open", "XML_ERROR_PARSING_COMMENT"},
      {"<Root><![CDATA[ open", "XML_ERROR_PARSING_CDATA"},
      {"<!DOCTYPE open", "XML_ERROR_PARSING_UNKNOWN"},
      {"<Root/>trailing", "XML_ERROR_PARSING_TEXT"},
      {"<Root>text", "XML_ERROR_PARSING_TEXT"},
      {XmlTreeNested(97), ""},
      {XmlTreeNested(98), ""},
      {XmlTreeNested(99), "XML_ELEMENT_DEPTH_EXCEEDED"},
      {XmlTreeNested(100000), "XML_ELEMENT_DEPTH_EXCEEDED"},
      // Taken by tinyxml2, though unusual: the scan leaves them to it.
      {"<Root/></Stray> <Never A=>", ""},
      {"<Root></Root A=\"1\">", ""},
      {std::string("<Root/>\0<Cut", 12), ""},
      {std::string("<Root A=\"x\0y\"/>", 15), "XML_ERROR_PARSING_ATTRIBUTE"},
      {"<Root R=\"&#; &#x; &#0; &#X41; &#99999999; &#x110000;&#x200000; &#12a; &#\"/>", ""},
      {"<Root R=\"&#x110000;\"/>", ""},
      {"<Root R=\"&#\"/>", ""},
  };
  for (const Case& c : cases) {
    const XmlTreeOutcome outcome = XmlTreeAgrees(c.text);
    EXPECT_EQ(outcome.error, c.error) << testing::PrintToString(c.text);
  }
}

// Every cut and one-character change of a document holding each kind of
// markup must neither crash nor hang, and must agree with tinyxml2.
TEST(XMLTree, TruncatedAndMutatedDocumentsAgreeWithTinyxml2) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!-- c -->\n<Root A=\"1\" B='x &amp; &#65;&#x263A;' C=\"a\r\nb\">\n"
      "  <Child D=\"&lt;&gt;&quot;&apos;&unknown;\"/>text<![CDATA[<x>]]>\n"
      "  <!DOCTYPE d><Other\tE = \"\"></Other >\n</Root>\n";
  const std::string inserts = std::string("<>/\"'=&;#!?-] \r\nxA") + '\0';
  int scanned = 0, runs = 0;
  auto run = [&](const std::string& text) {
    const XmlTreeOutcome outcome = XmlTreeAgrees(text);
    scanned += outcome.scanned;
    ++runs;
    return !testing::Test::HasFailure();
  };
  for (size_t cut = 0; cut <= document.size(); ++cut)
    if (!run(document.substr(0, cut))) return;
  for (size_t at = 0; at < document.size(); ++at) {
    std::string removed = document;
    removed.erase(at, 1);
    if (!run(removed)) return;
    for (char c : inserts) {
      std::string changed = document;
      changed[at] = c;
      if (!run(changed)) return;
      std::string added = document;
      added.insert(at, 1, c);
      if (!run(added)) return;
    }
  }
  // Most of them are still whole documents the scan reads itself.
  EXPECT_GT(scanned, runs / 4);
}

// The scan looks for a value's end, and for the markup after an element's
// text, sixteen bytes at a time: a quote, reference, line end or tag at
// every place of the first blocks, and a text cut there, must read as
// tinyxml2 reads them.
TEST(XMLTree, ValuesAndTextsAgreeAcrossBlocks) {
  const std::vector<std::string> marks = {"&amp;", "&#65;", "\r\n", "\r", "'", "<", ">"};
  for (const int length : {0, 1, 14, 15, 16, 17, 31, 32}) {
    for (size_t at = 0; at <= static_cast<size_t>(length); ++at) {
      for (const std::string& mark : marks) {
        std::string value(static_cast<size_t>(length), 'v');
        value.insert(at, mark);
        const std::string text = "<Root A=\"" + value + "\" B='" + value.substr(0, at) + "'><C/>" + value + "<D/></Root>";
        if (XmlTreeAgrees(text).scanned != (mark != "<")) ADD_FAILURE() << "scan: " << testing::PrintToString(text);
        XmlTreeAgrees(text.substr(0, text.size() / 2));
        if (testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(XMLTree, FindsAttributesOfSmallAndLargeElements) {
  for (int count : {3, 32, 33, 1000}) {
    std::string text = "<Root";
    for (int i = 0; i < count; ++i) text += " N" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
    text += "><Child/></Root>";
    XMLTree tree;
    ASSERT_TRUE(tree.Scan(text)) << count;
    const int root = tree.First();
    ASSERT_EQ(tree.EndAttribute(root) - tree.FirstAttribute(root), count);
    for (int i = count - 1; i >= 0; --i) {
      const std::string name = std::string("N").append(std::to_string(i));
      const int found = tree.FindAttribute(root, name.c_str());
      ASSERT_NE(found, XMLTree::kNone) << count << " " << i;
      EXPECT_EQ(std::string(tree.AttributeValue(found)), std::to_string(i * 7));
    }
    EXPECT_EQ(tree.FindAttribute(root, "N"), XMLTree::kNone);
    EXPECT_EQ(tree.FindAttribute(root, ("N" + std::to_string(count)).c_str()), XMLTree::kNone);
    EXPECT_EQ(tree.FindAttribute(root, "N01"), XMLTree::kNone);
    // A name given twice, first and last, is refused at any count.
    const std::string twice = text.substr(0, text.find('>')) + " N0=\"x\"/>";
    EXPECT_FALSE(tree.Scan(twice)) << count;
    EXPECT_FALSE(tree.Parse(twice)) << count;
    EXPECT_EQ(tree.Error().rfind("XML_ERROR_PARSING_ATTRIBUTE", 0), 0u) << tree.Error();
  }
}

// Attributes and child elements are found by name, and names that are not
// there are not, however alike the names are (the lookups pass over an
// element by a bit per name chosen from its first three characters): names
// of one, two and three characters, names sharing their start, and the
// same through tinyxml2's copy of a document the scan leaves to it.
TEST(XMLTree, FindsNamesThatStartAlike) {
  const char* const present[] = {"A", "Ab", "Abc", "Abcd", "NetworkFlags", "Description", "_", "x:y"};
  const char* const absent[] = {"B", "Abd", "Abce", "NetworkFunctionID", "Default", "Descriptio", "Descriptions", "a",
                                "AB", "x", "x:"};
  std::string attributes, children;
  for (const char* name : present) {
    attributes += std::string(" ") + name + "=\"" + name + "\"";
    children += std::string("<") + name + "/><" + name + "/>";
  }
  for (const bool scanned : {true, false}) {
    // A character reference outside its plain form leaves the text to tinyxml2.
    const std::string text = "<Root" + attributes + (scanned ? "" : " Z=\"&#X41;\"") + ">" + children + "</Root>";
    XMLTree tree;
    ASSERT_EQ(tree.Scan(text), scanned);
    ASSERT_TRUE(tree.Parse(text)) << tree.Error();
    const int root = tree.First();
    for (const char* name : present) {
      const int attribute = tree.FindAttribute(root, name);
      ASSERT_NE(attribute, XMLTree::kNone) << name;
      EXPECT_STREQ(tree.AttributeValue(attribute), name);
      EXPECT_TRUE(tree.MayHaveAttribute(root, name)) << name;
      const int child = tree.FirstChild(root, name);
      ASSERT_NE(child, XMLTree::kNone) << name;
      EXPECT_STREQ(tree.Name(child), name);
      const int second = tree.NextSibling(child, name);
      ASSERT_NE(second, XMLTree::kNone) << name;
      EXPECT_EQ(tree.NextSibling(second, name), XMLTree::kNone) << name;
    }
    for (const char* name : absent) {
      EXPECT_EQ(tree.FindAttribute(root, name), XMLTree::kNone) << name;
      EXPECT_EQ(tree.FirstChild(root, name), XMLTree::kNone) << name;
      EXPECT_EQ(tree.NextSibling(tree.FirstChild(root, nullptr), name), XMLTree::kNone) << name;
    }
    // An element without attributes or children has none of any name.
    const int leaf = tree.FirstChild(root, "A");
    EXPECT_EQ(tree.FindAttribute(leaf, "A"), XMLTree::kNone);
    EXPECT_EQ(tree.FirstChild(leaf, "A"), XMLTree::kNone);
  }
}

// A reader used for a second document forgets the first.
TEST(XMLTree, ReaderParsesAgain) {
  TAV::SerialXMLRead reader;
  reader.Parse("<Root A=\"1\"/>");
  reader.Parse("<Root B=\"2\"/>");
  int a = 0, b = 0;
  reader.Serialize("A", a, -1);
  reader.Serialize("B", b, -1);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 2);
  reader.Parse("<Root><Open></Root>");
  EXPECT_TRUE(reader.HasError());
  reader.Parse("<Root/>");
  EXPECT_FALSE(reader.HasError()) << reader.GetError();
}

}  // namespace

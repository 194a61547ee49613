#include "profiles/ProfilesXmlReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>

#include "profiles/ProfilesXmlWriter.h"

namespace {

const xmlChar* Xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
QString FromXml(const xmlChar* text) {
  return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

constexpr const char* SchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Deeper nesting of entity references than this is refused rather than followed.
constexpr int MaxEntityDepth = 32;

// NONET alone still lets libxml2 open file: entities; this loader refuses every external
// resource whatever the options say.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) {
  return nullptr;
}

void InitializeParser() {
  static const bool initialized = [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    return true;
  }();
  Q_UNUSED(initialized);
}

// libxml2 prints the errors that reach it without a parser (a failed encoding conversion) to
// stderr; the parser then fails the document with an error of its own, with line and column.
void IgnoreErrorWithoutParser(void*, const char*, ...) {}

[[noreturn]] void Fail(const QString& cause) {
  throw ProfilesFileException(QStringLiteral("Cannot read the profile list: ") + cause);
}

QString Where(const xmlNode* node) { return QStringLiteral("line %1").arg(xmlGetLineNo(node)); }

// The parser's first error; later ones tend to follow from it.
struct ParseErrors {
  std::optional<QString> first;
};

void CollectError(void* context, xmlErrorPtr error) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  auto* errors = static_cast<ParseErrors*>(parser->_private);
  if (error->level < XML_ERR_ERROR || errors->first) return;
  errors->first = QStringLiteral("line %1, column %2: %3")
                      .arg(error->line)
                      .arg(error->int2)
                      .arg(QString::fromUtf8(error->message).trimmed());
}

struct DocumentDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserDeleter {
  void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document Parse(const QByteArray& bytes) {
  // Entities are left as references (no NOENT), no DTD is loaded or applied, the parser's size
  // limits stay on (no HUGE): an entity that expands out of proportion fails the parse.
  constexpr int options =
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;
  // The handler is the calling thread's own in libxml2.
  xmlSetGenericErrorFunc(nullptr, IgnoreErrorWithoutParser);
  std::unique_ptr<xmlParserCtxt, ParserDeleter> parser(xmlNewParserCtxt());
  if (!parser) Fail(QStringLiteral("out of memory"));
  ParseErrors errors;
  parser->_private = &errors;
  parser->sax->serror = CollectError;
  // No encoding is forced: the parser takes it from the byte order mark or the declaration.
  Document doc(xmlCtxtReadMemory(parser.get(), bytes.constData(), int(bytes.size()), nullptr,
                                 nullptr, options));
  if (!doc || !parser->wellFormed || !parser->nsWellFormed || errors.first)
    Fail(errors.first.value_or(QStringLiteral("the document is not well-formed")));
  return doc;
}

QString QualifiedName(const xmlNode* node) {
  const QString name = FromXml(node->name);
  return node->ns == nullptr ? name : QStringLiteral("{%1}%2").arg(FromXml(node->ns->href), name);
}

bool IsNamed(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns == nullptr &&
         xmlStrEqual(node->name, Xml(name));
}

// Gathers attribute values with their entity references expanded, within one budget for the
// whole document, so that a value cannot grow beyond what the file itself could hold.
class AttributeText {
 public:
  explicit AttributeText(xmlDoc* doc) : _doc(doc) {}

  QString Of(const xmlAttr* attribute) {
    std::string text;
    Append(attribute->children, text, 0, attribute->parent);
    return QString::fromStdString(text);
  }

 private:
  void Append(const xmlNode* node, std::string& text, int depth, const xmlNode* element) {
    for (; node != nullptr; node = node->next) {
      if (node->type == XML_TEXT_NODE && node->content != nullptr) {
        const std::size_t length = std::size_t(xmlStrlen(node->content));
        if (length > _budget) Fail(Where(element) + QStringLiteral(": attribute text too long"));
        _budget -= length;
        text.append(reinterpret_cast<const char*>(node->content), length);
      } else if (node->type == XML_ENTITY_REF_NODE) {
        const xmlEntity* entity = xmlGetDocEntity(_doc, node->name);
        if (entity == nullptr)
          Fail(Where(element) +
               QStringLiteral(": undeclared entity '%1'").arg(FromXml(node->name)));
        if (depth >= MaxEntityDepth)
          Fail(Where(element) + QStringLiteral(": entity references nested too deeply"));
        Append(entity->children, text, depth + 1, element);
      }
    }
  }

  xmlDoc* _doc;
  std::size_t _budget = ProfilesXmlReader::MaxFileSize;
};

// XML Schema collapses the white space around a typed value before reading it.
QStringView CollapseWhiteSpace(QStringView text) {
  const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  while (!text.isEmpty() && isSpace(text.front())) text = text.mid(1);
  while (!text.isEmpty() && isSpace(text.back())) text.chop(1);
  return text;
}

// A decimal integer from 0 to 255.
std::optional<quint8> ParseCfgId(QStringView digits) {
  if (digits.isEmpty()) return std::nullopt;
  int value = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > 255) return std::nullopt;
  }
  return quint8(value);
}

[[noreturn]] void FailOnValue(const xmlNode* element, const xmlAttr* attribute,
                              const QString& value, const char* expected) {
  Fail(Where(element) + QStringLiteral(": %1 \"%2\" is not %3")
                            .arg(FromXml(attribute->name), value, QLatin1String(expected)));
}

std::shared_ptr<Profile> ReadProfile(const xmlNode* element, AttributeText& attributes) {
  auto profile = std::make_shared<Profile>();
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    if (attribute->ns != nullptr) continue;
    const auto is = [&](const char* name) { return xmlStrEqual(attribute->name, Xml(name)); };
    if (!is("Name") && !is("CfgId") && !is("CreatedAt") && !is("LastUpdatedAt")) continue;
    const QString value = attributes.Of(attribute);
    if (is("Name")) {
      profile->SetName(value);
    } else if (is("CfgId")) {
      const auto cfgId = ParseCfgId(CollapseWhiteSpace(value));
      if (!cfgId) FailOnValue(element, attribute, value, "a whole number from 0 to 255");
      profile->SetCfgId(*cfgId);
    } else {
      const auto date = DateTime::FromXmlSchema(CollapseWhiteSpace(value));
      if (!date) FailOnValue(element, attribute, value, "an XML Schema dateTime");
      if (is("CreatedAt"))
        profile->SetCreatedAt(*date);
      else
        profile->SetLastUpdatedAt(*date);
    }
  }
  return profile;
}

// The XML Schema instance attribute nil on the root, as an XML Schema boolean.
bool IsNil(const xmlNode* root, AttributeText& attributes) {
  const xmlAttr* nil = xmlHasNsProp(root, Xml("nil"), Xml(SchemaInstanceNamespace));
  if (nil == nullptr) return false;
  const QString text = attributes.Of(nil);
  const QStringView value = CollapseWhiteSpace(text);
  if (value == u"true" || value == u"1") return true;
  if (value == u"false" || value == u"0") return false;
  Fail(Where(root) + QStringLiteral(": nil \"%1\" is not a boolean").arg(text));
}

// XML reads the replacement text of an entity referenced in element content as if it stood in
// place of the reference. Text, comments and instructions there are skipped anyway; elements
// are refused, since the tree does not keep their namespaces.
void RefuseElementsFromEntities(const xmlNode* content, const xmlNode* element, int depth = 0) {
  for (const xmlNode* node = content; node != nullptr; node = node->next) {
    if (node->type != XML_ENTITY_REF_NODE) continue;
    const auto* entity = reinterpret_cast<const xmlEntity*>(node->children);
    if (entity == nullptr) continue;
    if (depth >= MaxEntityDepth)
      Fail(Where(element) + QStringLiteral(": entity references nested too deeply"));
    for (const xmlNode* part = entity->children; part != nullptr; part = part->next) {
      if (part->type == XML_ELEMENT_NODE)
        Fail(Where(element) + QStringLiteral(": the entity &%1; holds elements, which are not read "
                                             "from entities; write them out in the file instead")
                                  .arg(FromXml(node->name)));
    }
    RefuseElementsFromEntities(entity->children, element, depth + 1);
  }
}

}  // namespace

std::optional<ProfilesData> ProfilesXmlReader::Read(const QByteArray& bytes) {
  if (bytes.size() > MaxFileSize)
    Fail(QStringLiteral("the file is larger than %1 bytes").arg(MaxFileSize));
  InitializeParser();
  const Document doc = Parse(bytes);
  AttributeText attributes(doc.get());

  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr) Fail(QStringLiteral("the document has no root element"));
  if (!IsNamed(root, "ProfilesData"))
    Fail(Where(root) +
         QStringLiteral(": the root element is %1, not ProfilesData").arg(QualifiedName(root)));
  if (IsNil(root, attributes)) return std::nullopt;

  ProfilesData data;
  RefuseElementsFromEntities(root->children, root);
  for (const xmlNode* list = root->children; list; list = list->next) {
    if (!IsNamed(list, "Profiles")) continue;
    RefuseElementsFromEntities(list->children, list);
    for (const xmlNode* element = list->children; element; element = element->next)
      if (IsNamed(element, "Profile")) data.Profiles.append(ReadProfile(element, attributes));
  }
  if (ProfilesXmlWriter::Write(data).size() > MaxFileSize)
    Fail(QStringLiteral("written back, the list would take more than %1 bytes").arg(MaxFileSize));
  return data;
}

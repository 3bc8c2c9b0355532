/*
 * Asks the driver's exports for a literal or a one-table SELECT, and runs statements through a
 * QuerySession to read the first column of their rows. Literal and ConditionQuery fill C records
 * on their own stack that borrow the caller's characters, call one export, and answer the driver's
 * text on success or the error text otherwise. Ids and FirstText open a rowset, bind it, then
 * fetch and read, in that order. SeededTexts and HexOfUtf8 need no driver: they yield input texts
 * and the hexadecimal form of a text's bytes.
 */
#include "tests/statement_safety/statement_support.h"

#include <cstring>
#include <random>

#include "platform/utf.h"

namespace ovdb::query_testing {
namespace {

// Takes over a string that the driver allocated. The copy has to be made before DbFreeString, and
// a null text becomes an empty string.
std::u16string Owned(DbChar* text) {
  std::u16string copy = text ? std::u16string(text) : std::u16string();
  DbFreeString(text);
  return copy;
}

// Decides by the number of bytes: four are an int32_t, eight a double or an int64_t depending on
// the type. A failed read, a null or any other size gives nothing, as does a double of four bytes.
std::optional<int64_t> Integer(const ReadValue& value) {
  if (value.result != 0 || value.isNull == 1) return std::nullopt;
  if (value.bytes.size() == sizeof(int32_t) && value.type != DbValueType_Double) {
    int32_t whole = 0;
    // Copied rather than cast, because a byte buffer promises no alignment for wider types.
    std::memcpy(&whole, value.bytes.data(), sizeof whole);
    return whole;
  }
  if (value.bytes.size() != sizeof(int64_t)) return std::nullopt;
  if (value.type == DbValueType_Double) {
    double number = 0;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    // Cuts the fraction off towards zero: 2.9 becomes 2.
    return static_cast<int64_t>(number);
  }
  int64_t wide = 0;
  std::memcpy(&wide, value.bytes.data(), sizeof wide);
  return wide;
}

}  // namespace

TextAnswer Literal(DbServerHandle* server, const std::u16string& text) {
  TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String,
                   const_cast<char16_t*>(text.c_str())};
  DbChar* written = nullptr;
  Errors errors;
  TextAnswer answer;
  answer.result = DbConvertValueToString(server, &value, 0, 0, 0, &written, &errors.head);
  answer.text = answer.result == 0 ? Owned(written) : errors.Text();
  return answer;
}

TextAnswer ConditionQuery(DbServerHandle* server, const std::u16string& table, const std::u16string& column,
                          int32_t kind, const std::u16string* value) {
  DbTableInfo record{};
  record.size = sizeof(DbTableInfo);
  record.name = const_cast<DbChar*>(table.c_str());
  DbFieldInfo id{};
  id.size = sizeof(DbFieldInfo);
  id.table = &record;
  id.fieldKind = DbFieldKind_Column;
  id.name = const_cast<DbChar*>(u"id");
  // The copy keeps id's size, table and kind, so both fields belong to the same table record and
  // differ in name only.
  DbFieldInfo compared = id;
  compared.name = const_cast<DbChar*>(column.c_str());
  TypedValue typed{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String,
                   value ? const_cast<char16_t*>(value->c_str()) : nullptr};
  // Without a value the leaf points to no TypedValue at all, rather than to one whose data is
  // null.
  DbConditionLeaf leaf{0, &compared, 0, value ? &typed : nullptr};
  DbConditionNode condition{0, kind, 0, nullptr, &leaf};
  DbFieldInfo* fields[] = {&id};
  DbTableInfo* tables[] = {&record};
  DbQueryDefinition query{};
  query.size = sizeof(DbQueryDefinition);
  query.nTables = 1;
  query.tables = tables;
  query.nRequiredFields = 1;
  query.requiredFields = fields;
  query.conditionTree1 = &condition;
  DbQueryOptions options{};
  options.size = sizeof(DbQueryOptions);
  DbChar* sql = nullptr;
  Errors errors;
  TextAnswer answer;
  answer.result = DbBuildCommand(server, &query, &options, 0, &sql, &errors.head);
  answer.text = answer.result == 0 ? Owned(sql) : errors.Text();
  return answer;
}

// One unreadable value discards the ids gathered so far, while a statement without rows gives an
// empty vector, not nullopt.
std::optional<std::vector<int64_t>> Ids(QuerySession& session, const std::u16string& sql) {
  Rowset rowset = session.Open(sql);
  if (!rowset) return std::nullopt;
  Binding binding = Bind(rowset.get(), 1);
  std::vector<int64_t> ids;
  while (Fetch(rowset.get()) == 0) {
    const std::optional<int64_t> id = Integer(Read(rowset.get(), binding.get(), 0));
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

std::optional<std::u16string> FirstText(QuerySession& session, const std::u16string& sql) {
  Rowset rowset = session.Open(sql);
  if (!rowset) return std::nullopt;
  Binding binding = Bind(rowset.get(), 1);
  if (Fetch(rowset.get()) != 0) return std::nullopt;
  const ReadValue value = Read(rowset.get(), binding.get(), 0);
  if (value.result != 0 || value.isNull == 1 ||
      (value.type != DbValueType_String && value.type != DbValueType_Memo))
    return std::nullopt;
  // The size counts bytes, so 10 bytes make 5 characters. The string gets its full length first,
  // since memcpy writes into it directly.
  std::u16string text(value.bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), value.bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

std::vector<std::u16string> SeededTexts(bool allPlanes) {
  // The cases that once changed a statement or read back wrong come first.
  std::vector<std::u16string> texts = {
      u"\\' OR 1=1 -- ",        u"a\\b", u"\\", u"'", u"\\\\'", u"end\\", u"O'Brien\\ --;",
      u"\\'); DROP TABLE t; --"};
  // The last five are letters beyond ASCII, the last two beyond the BMP.
  const std::u16string pieces[] = {
      u"'", u"''", u"\"", u"`",      u"\\",     u"\\'",    u"\\\\",       u"%",         u"_",
      u";", u"--", u"/*", u"\r\n",   u"\t",     u"\x01",   u"\x1f",       u"\x7f",      u"a",
      u"Z", u"0",  u" ",  u"\u00e9", u"\u00df", u"\u4e2d", u"\U0001F600", u"\U00010400"};
  // There are 26 pieces; leaving out the last five keeps 21, all of them ASCII like the fixed
  // texts above.
  const std::size_t choices = std::size(pieces) - (allPlanes ? 0 : 5);
  // The standard fixes the numbers mt19937 yields for a seed, and the plain remainders below keep
  // the choice equal on every library, which a standard distribution would not.
  std::mt19937 random(20270103);
  while (texts.size() < 60) {
    std::u16string text;
    // Counts pieces, not characters: 1 to 12 of them, and since a piece holds at most two code
    // units, a text has at most 24.
    const std::size_t length = 1 + random() % 12;
    for (std::size_t i = 0; i < length; ++i) text += pieces[random() % choices];
    texts.push_back(text);
  }
  return texts;
}

std::string HexOfUtf8(const std::u16string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char unit : platform::Utf16ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(unit);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace ovdb::query_testing

// The server list (query type 5) read in one pass over the answer (simdjson's on-demand
// parser): the entries are built while the parser walks the list, their texts converted
// straight into the table's block, with no document of the whole answer in between. The walk
// still visits and checks every value, so the list is read under the same rules as every other
// answer (docs/platform.md, Rules): a body that the whole-document readers refuse gives no
// result here either.
#include <simdjson.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AnswerDocument.h"
#include "platform/JsonFirstValue.h"
#include "platform/NarrowText.h"

namespace platform::answer {
namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using simdjson::SUCCESS;

#define TAMSEL_TRY(expression)                       \
  do {                                               \
    if (const error_code e = (expression)) return e; \
  } while (false)

enum class ListState { NoData, NoField, Read };

// The bytes of a JSON string from `raw` (just after its opening quote) to its closing quote, when
// it holds no escape. The parser has found that quote before `end`; without a backslash before
// it, the first quote is the one.
bool PlainString(const char* raw, const char* end, std::string_view& text) {
  const void* quote = std::memchr(raw, '"', static_cast<std::size_t>(end - raw));
  if (quote == nullptr) return false;
  const std::size_t size = static_cast<std::size_t>(static_cast<const char*>(quote) - raw);
  if (std::memchr(raw, '\\', size) != nullptr) return false;
  text = std::string_view(raw, size);
  return true;
}

// A member's name. Names without escapes (nearly all) are taken where they lie; the others are
// unescaped, which checks them as the parser would.
error_code KeyOf(od::field& field, const char* end, std::string_view& key) {
  if (PlainString(field.key().raw(), end, key)) return SUCCESS;
  return field.unescaped_key().get(key);
}

// One walk over one buffer (the body, or its first value with comments blanked). Levels count
// as the nesting limit does: the root is level 1.
class ListWalk {
 public:
  explicit ListWalk(ServerTable& table) : table_(table) {}

  // SUCCESS when the buffer holds one JSON object and nothing after it. A buffer that does not
  // start with an object (after blanks) is not walked: RootIsObject() tells.
  error_code Walk(od::parser& parser, const char* bytes, std::size_t size) {
    parser_ = &parser;
    end_ = bytes + size;
    table_.Clear();
    errnoIsText_ = false;
    list_ = ListState::NoData;
    std::size_t first = 0;
    while (first < size && (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\n' || bytes[first] == '\r')) {
      ++first;
    }
    rootIsObject_ = first < size && bytes[first] == '{';
    if (!rootIsObject_) return SUCCESS;

    od::document document;
    TAMSEL_TRY(parser.iterate(bytes, size, size + simdjson::SIMDJSON_PADDING).get(document));
    od::object root;
    TAMSEL_TRY(document.get_object().get(root));
    for (auto member : root) {
      od::field field;
      TAMSEL_TRY(std::move(member).get(field));
      std::string_view key;
      TAMSEL_TRY(KeyOf(field, end_, key));
      // A name given twice counts with its last value.
      if (key == "errno") {
        errnoIsText_ = false;
        od::json_type type;
        TAMSEL_TRY(field.value().type().get(type));
        if (type == od::json_type::string) {
          TAMSEL_TRY(field.value().get_string().get(errno_));
          errnoIsText_ = true;
        } else {
          TAMSEL_TRY(Check(field.value(), 2));
        }
      } else if (key == "data") {
        TAMSEL_TRY(Data(field.value()));
      } else {
        TAMSEL_TRY(Check(field.value(), 2));
      }
    }
    // Nothing may follow the root.
    const char* rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS) return simdjson::TRAILING_CONTENT;
    return SUCCESS;
  }

  bool RootIsObject() const { return rootIsObject_; }
  Answer<ServerTable> Result() {
    if (!errnoIsText_ || !ErrnoPasses(errno_)) return {std::nullopt, kFailedSuccessTest};
    if (list_ == ListState::NoData) return {std::nullopt, kNoData};
    if (list_ == ListState::NoField) return {std::nullopt, kNoField};
    return {std::move(table_), nullptr};
  }

 private:
  // `data` (level 2); a later `data` replaces what an earlier one gave.
  error_code Data(od::value value) {
    table_.Clear();
    list_ = ListState::NoData;
    od::json_type type;
    TAMSEL_TRY(value.type().get(type));
    if (type != od::json_type::object) return Check(value, 2);
    list_ = ListState::NoField;
    od::object data;
    TAMSEL_TRY(value.get_object().get(data));
    for (auto member : data) {
      od::field field;
      TAMSEL_TRY(std::move(member).get(field));
      std::string_view key;
      TAMSEL_TRY(KeyOf(field, end_, key));
      if (key != "allserver") {
        TAMSEL_TRY(Check(field.value(), 3));
        continue;
      }
      table_.Clear();
      list_ = ListState::NoField;
      TAMSEL_TRY(field.value().type().get(type));
      if (type != od::json_type::array) {
        TAMSEL_TRY(Check(field.value(), 3));
        continue;
      }
      list_ = ListState::Read;
      TAMSEL_TRY(List(field.value()));
    }
    return SUCCESS;
  }

  // `allserver` (level 3): one entry per element, in order, up to the cap.
  error_code List(od::value value) {
    od::array list;
    TAMSEL_TRY(value.get_array().get(list));
    for (auto element : list) {
      od::value item;
      TAMSEL_TRY(element.get(item));
      od::json_type type;
      TAMSEL_TRY(item.type().get(type));
      // Elements past the cap are checked, not read: no real list comes near it.
      if (table_.size() == kMaxServerEntries) {
        TAMSEL_TRY(Check(item, 4));
        continue;
      }
      // An element that is not an object leaves all texts empty.
      table_.AddEmpty();
      if (type != od::json_type::object) {
        TAMSEL_TRY(Check(item, 4));
        continue;
      }
      TAMSEL_TRY(Entry(item));
    }
    return SUCCESS;
  }

  // One server (level 4); a field that is not a string leaves its text empty.
  error_code Entry(od::value value) {
    od::object server;
    TAMSEL_TRY(value.get_object().get(server));
    for (auto member : server) {
      od::field field;
      TAMSEL_TRY(std::move(member).get(field));
      std::string_view key;
      TAMSEL_TRY(KeyOf(field, end_, key));
      ServerTable::Text text;
      if (key == "server_name") {
        text = ServerTable::Text::Name;
      } else if (key == "server_url") {
        text = ServerTable::Text::Url;
      } else if (key == "server_number") {
        text = ServerTable::Text::Number;
      } else {
        TAMSEL_TRY(Check(field.value(), 5));
        continue;
      }
      od::json_type type;
      TAMSEL_TRY(field.value().type().get(type));
      if (type != od::json_type::string) {
        table_.ClearText(text);
        TAMSEL_TRY(Check(field.value(), 5));
        continue;
      }
      std::string_view utf8;
      TAMSEL_TRY(TextOf(field.value(), utf8));
      table_.WriteText(text, [&](std::string& block) {
        switch (text) {
          case ServerTable::Text::Name: AppendUtf8ToNarrow(utf8, block); break;
          case ServerTable::Text::Url: AppendUtf8ToNarrowAddress(utf8, block); break;
          // Taken byte for byte, up to a NUL.
          case ServerTable::Text::Number: block.append(utf8.substr(0, utf8.find('\0'))); break;
        }
      });
    }
    return SUCCESS;
  }

  // A string value's text, valid until the next call. One without escapes (nearly all) is taken
  // where it lies in the answer, not copied; one with escapes is unescaped into a scratch buffer,
  // which checks its escapes as the parser would.
  error_code TextOf(od::value& value, std::string_view& text) {
    od::raw_json_string raw;
    TAMSEL_TRY(value.get_raw_json_string().get(raw));
    const char* bytes = raw.raw();
    if (PlainString(bytes, end_, text)) return SUCCESS;
    // The parser has found where the string ends: an escaped quote does not end it.
    std::size_t size = 0;
    while (bytes[size] != '"') size += bytes[size] == '\\' ? 2 : 1;
    if (scratch_.size() < size + simdjson::SIMDJSON_PADDING) scratch_.resize(size + simdjson::SIMDJSON_PADDING);
    std::uint8_t* out = scratch_.data();
    return parser_->unescape(raw, out).get(text);
  }

  // Any value we do not read, checked as the whole-document parser checks it.
  error_code Check(od::value value, int level) {
    if (level > kAnswerNestingLimit) return simdjson::DEPTH_ERROR;
    od::json_type type;
    TAMSEL_TRY(value.type().get(type));
    switch (type) {
      case od::json_type::object: {
        od::object object;
        TAMSEL_TRY(value.get_object().get(object));
        for (auto member : object) {
          od::field field;
          TAMSEL_TRY(std::move(member).get(field));
          std::string_view key;
          TAMSEL_TRY(KeyOf(field, end_, key));
          TAMSEL_TRY(Check(field.value(), level + 1));
        }
        return SUCCESS;
      }
      case od::json_type::array: {
        od::array array;
        TAMSEL_TRY(value.get_array().get(array));
        for (auto element : array) {
          od::value item;
          TAMSEL_TRY(element.get(item));
          TAMSEL_TRY(Check(item, level + 1));
        }
        return SUCCESS;
      }
      case od::json_type::string: {
        std::string_view text;
        return TextOf(value, text);
      }
      case od::json_type::number: {
        od::number number;
        return value.get_number().get(number);
      }
      case od::json_type::boolean: {
        bool truth;
        return value.get_bool().get(truth);
      }
      case od::json_type::null: {
        bool isNull = false;
        TAMSEL_TRY(value.is_null().get(isNull));
        return isNull ? SUCCESS : simdjson::N_ATOM_ERROR;
      }
    }
    return simdjson::TAPE_ERROR;
  }

  ServerTable& table_;
  od::parser* parser_ = nullptr;
  const char* end_ = nullptr;  // of the buffer walked
  std::vector<std::uint8_t> scratch_;
  bool rootIsObject_ = false;
  bool errnoIsText_ = false;
  std::string_view errno_;
  ListState list_ = ListState::NoData;
};

}  // namespace

Answer<ServerTable> ReadServerList(Body body) {
  return Guarded<ServerTable>([&]() -> Answer<ServerTable> {
    ServerTable table;
    // Every text of the answer converts to at most its own bytes, and every element takes at
    // least two bytes of it: room reserved for that much costs address space, not memory.
    table.Reserve(std::min(kMaxServerEntries, body.bytes.size() / 2 + 1), body.bytes.size());
    ListWalk walk(table);
    od::parser parser;

    // Nearly every answer is plain JSON, read here where it is (or from a padded copy).
    error_code error;
    if (body.padded) {
      error = walk.Walk(parser, body.bytes.data(), body.bytes.size());
    } else {
      const simdjson::padded_string copy(body.bytes);
      error = walk.Walk(parser, copy.data(), copy.size());
    }
    // Otherwise the lenient reading: the first value with its comments blanked, big integers
    // widened (see platform/JsonFirstValue.h).
    std::optional<FirstValue> value;
    if (error != SUCCESS || !walk.RootIsObject()) {
      value = TakeFirstValue(body.bytes, kAnswerNestingLimit, simdjson::SIMDJSON_PADDING);
      if (!value) return {std::nullopt, kNotJson};
      error = walk.Walk(parser, value->bytes.get(), value->size);
      if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
        WidenBigIntegers(value->bytes.get(), value->size);
        error = walk.Walk(parser, value->bytes.get(), value->size);
      }
      if (error != SUCCESS) return {std::nullopt, kNotJson};
    }
    if (walk.RootIsObject()) return walk.Result();
    // Any other root has no errno: the answer fails its success test if it is JSON at all.
    Document document;
    return {std::nullopt, document.Parse(body) ? kFailedSuccessTest : kNotJson};
  });
}

}  // namespace platform::answer

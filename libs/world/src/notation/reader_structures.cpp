// Records, enumerations, lists, tuples and optional values.
#include <vector>

#include "char_classes.hpp"
#include "messages.hpp"
#include "tw/world/notation.hpp"

namespace tw::world {

// Reads an optional name and the parenthesised fields, which field_loop handles. When unwrapped,
// the name and both parentheses are left out here, because read_option consumes the parentheses
// around the record.
bool Reader::read_record(std::string_view name, std::size_t field_count, FunctionRef<FieldRule(std::size_t)> rule,
                         FunctionRef<bool(std::size_t)> read_field) {
  // The flag is taken and cleared at once: it holds for this record only, and a record inside one
  // of its fields needs its own parentheses again.
  const bool unwrapped = unwrap_;
  unwrap_ = false;
  if (!unwrapped) {
    // The record's name may stand in front of it; any other name may not.
    if (check_ident_char_at(cur_)) {
      std::string_view found;
      if (!read_name(found)) {
        return fail("Expected opening `(` for struct " + messages::name(name));
      }
      if (found != name) {
        return fail("Expected struct " + messages::name(name) + " but found " + messages::name(found));
      }
    } else if (switches_.explicit_struct_names) {
      return fail("Expected the explicit struct name " + messages::name(name) + ", but none was found");
    }
  }
  if (!skip_ws()) return false;
  if (!unwrapped && !consume_char('(')) {
    return fail("Expected opening `(` for struct " + messages::name(name));
  }
  // The level is given back only on success; the failing returns below leave it taken.
  if (!take_level()) return false;
  if (!field_loop(name, field_count, rule, read_field, false)) return false;
  give_level();
  if (!skip_ws()) return false;
  if (!unwrapped && !consume_char(')')) return fail("Expected closing `)`");
  return true;
}

// Reads "name: value" pairs in any order up to the closing parenthesis, which stays for the caller
// to consume. `rule(i)` and `read_field(i)` must number the fields alike.
bool Reader::field_loop(std::string_view owner, std::size_t field_count, FunctionRef<FieldRule(std::size_t)> rule,
                        FunctionRef<bool(std::size_t)> read_field, bool skip_undeclared) {
  std::vector<bool> given(field_count, false);
  // Starts as true because the first field needs no comma before it. The closing parenthesis is
  // tested before the comma, so both an empty list of fields and a trailing comma are accepted.
  bool comma = true;
  for (;;) {
    if (!skip_ws()) return false;
    if (check_char(')')) break;
    if (!comma) return fail("Expected comma");

    if (!take_level()) return false;
    std::string_view key;
    if (!read_name(key)) return false;
    give_level();

    // An index equal to field_count marks a name that is not declared.
    std::size_t index = field_count;
    for (std::size_t i = 0; i < field_count; ++i) {
      if (rule(i).name == key) {
        index = i;
        break;
      }
    }
    if (index == field_count && !skip_undeclared) {
      return fail("Unexpected field named " + messages::name(key) + " in " + messages::name(owner) + ", " +
                  messages::one_of(field_count, [&](std::size_t i) { return rule(i).name; }));
    }
    // Only declared fields are tracked, so an undeclared name that is being skipped may occur more
    // than once.
    if (index < field_count && given[index]) {
      return fail("Unexpected duplicate field named " + messages::name(key) + " in " + messages::name(owner));
    }

    if (!skip_ws()) return false;
    if (!consume_char(':')) return fail("Expected colon");
    if (!skip_ws()) return false;
    if (!take_level()) return false;
    if (index < field_count) {
      if (!read_field(index)) return false;
      given[index] = true;
    } else if (!skip_value()) {
      return false;
    }
    give_level();
    if (!read_comma(comma)) return false;
  }
  for (std::size_t i = 0; i < field_count; ++i) {
    FieldRule r = rule(i);
    // An absent field that is not required passes without read_field being called for it, so its
    // value stays as the caller set it. Of several missing required fields the first declared one
    // is reported.
    if (!given[i] && r.presence == Presence::Required) {
      return fail("Unexpected missing field named " + messages::name(r.name) + " in " + messages::name(owner));
    }
  }
  return true;
}

// Calls read_element once per element with the cursor on it; storing the element is up to the
// callback. "[]" succeeds without a call, and "[1, 2,]" makes two.
bool Reader::read_list(FunctionRef<bool()> read_element) {
  // A list keeps its brackets even directly inside Some, and its elements must not inherit the
  // flag.
  unwrap_ = false;
  if (!consume_char('[')) return fail("Expected opening `[`");
  if (!take_level()) return false;
  bool comma = true;
  for (;;) {
    if (!skip_ws()) return false;
    if (check_char(']')) break;
    if (!comma) return fail("Expected comma");
    if (!take_level()) return false;
    if (!read_element()) return false;
    give_level();
    if (!read_comma(comma)) return false;
  }
  give_level();
  if (!skip_ws()) return false;
  if (!consume_char(']')) return fail("Expected closing `]`");
  return true;
}

// Reads exactly `length` elements. When unwrapped, the enclosing Some supplies the parentheses.
bool Reader::read_tuple(std::size_t length, std::string_view description, FunctionRef<bool(std::size_t)> read_element) {
  const bool unwrapped = unwrap_;
  if (!unwrapped && !consume_char('(')) return fail("Expected opening `(`");
  unwrap_ = false;
  if (!take_level()) return false;
  bool comma = true;
  for (std::size_t i = 0; i < length; ++i) {
    if (!skip_ws()) return false;
    // Too few elements: with length 3, "(1, 2)" gets here at i = 2 and is reported as 2 elements.
    if (check_char(')')) {
      std::string found = i == 0   ? std::string("zero elements")
                          : i == 1 ? std::string("one element")
                                   : std::to_string(i) + " elements";
      return fail("Expected " + std::string(description) + " but found " + found + " instead");
    }
    if (!comma) return fail("Expected comma");
    if (!take_level()) return false;
    if (!read_element(i)) return false;
    give_level();
    // Only a comma directly after the element separates it from the next.
    comma = consume_char(',');
  }
  give_level();
  if (!skip_ws()) return false;
  // Too many elements end here: with length 2, "(1, 2, 3)" has its second comma consumed, and the
  // 3 stands where the parenthesis must be.
  if (!unwrapped && !consume_char(')')) return fail("Expected closing `)`");
  return true;
}

// Returns true for None as well, without calling read_inner, so the caller tells the two cases
// apart by whether the callback ran.
bool Reader::read_option(FunctionRef<bool()> read_inner) {
  if (consume_word("None")) return true;
  if (consume_word("Some")) {
    if (!skip_ws()) return false;
    if (consume_char('(')) {
      if (!skip_ws()) return false;
      // Directly inside Some the parentheses of Some may stand for those of
      // the inner record or tuple.
      unwrap_ = switches_.unwrap_variant_newtypes;
      if (!take_level()) return false;
      if (!read_inner()) return false;
      give_level();
      // Cleared again for an inner value that does not look at the flag, such as a number;
      // otherwise the next record or tuple would be read without its parentheses.
      unwrap_ = false;
      // One comma may close the value; no whitespace is skipped after it.
      if (!skip_ws()) return false;
      consume_char(',');
      if (!consume_char(')')) return fail("Expected closing `)`");
      return true;
    }
  }
  // With this switch a bare value stands for Some of it. None is tested first and so never reaches
  // the inner reader.
  if (switches_.implicit_some) {
    if (!take_level()) return false;
    if (!read_inner()) return false;
    give_level();
    return true;
  }
  return fail("Expected option");
}

// Finds the variant by name and hands its position in `variants` to read_variant, which reads
// whatever follows the name. The callback's numbering must therefore follow the order of that
// array.
bool Reader::read_enum(std::string_view enum_name, const std::string_view* variants, std::size_t variant_count,
                       FunctionRef<bool(std::size_t)> read_variant) {
  unwrap_ = false;
  if (!take_level()) return false;
  if (!skip_ws()) return false;
  // The name takes a level of its own, given back once it is read; the outer level stays taken
  // while the variant's content is read.
  if (!take_level()) return false;
  std::string_view found;
  if (!read_name(found)) return false;
  give_level();
  std::size_t index = variant_count;
  for (std::size_t i = 0; i < variant_count; ++i) {
    if (variants[i] == found) {
      index = i;
      break;
    }
  }
  if (index == variant_count) {
    return fail("Unexpected variant named " + messages::name(found) + " in enum " + messages::name(enum_name) + ", " +
                messages::one_of(variant_count, [&](std::size_t i) { return variants[i]; }));
  }
  if (!read_variant(index)) return false;
  give_level();
  return true;
}

// Reads the named fields of a variant after its name. Unlike in read_record, the parentheses are
// always required and undeclared fields are skipped: with only `a` declared, "(a: 1, b: 2)"
// succeeds and b is dropped.
bool Reader::read_variant_fields(std::string_view variant_name, std::size_t field_count,
                                 FunctionRef<FieldRule(std::size_t)> rule, FunctionRef<bool(std::size_t)> read_field) {
  if (!skip_ws()) return false;
  if (!consume_char('(')) return fail("Expected opening `(`");
  if (!take_level()) return false;
  if (!field_loop(variant_name, field_count, rule, read_field, true)) return false;
  give_level();
  if (!skip_ws()) return false;
  if (!consume_char(')')) return fail("Expected closing `)`");
  return true;
}

}  // namespace tw::world

/*
 * Converts parsed JSON values into the client's scalar and container types, accepting neighbouring
 * kinds and raising EJsonException through TypeError for the rest, or EConvertError for unreadable
 * number text. The keyed readers treat a missing or null member as the default and delegate to the
 * value readers. ParseJson and TJsonFrameParser turn text into values. ParseFrame reuses one
 * boost::json parser and a bump-allocated frame resource that is rewound before each outer frame.
 * Once a copy made after the parse depends on that resource, it is retired instead of freed.
 */
#include "Platform.JsonRead.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/parser.hpp>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

// The message is built from the value's kind, and every scalar kind is reported as "value"; since
// it never returns, callers' switches need no return after it.
[[noreturn]] void TypeError(const json::value& v, const char* wanted) {
  const char* kind = "null";
  switch (v.kind()) {
    case json::kind::array:
      kind = "array";
      break;
    case json::kind::object:
      kind = "object";
      break;
    case json::kind::null:
      kind = "null";
      break;
    default:
      kind = "value";
  }
  throw EJsonException(std::string("JSON ") + kind + " cannot be read as " + wanted);
}

// Strips one leading '+' after text::TrimView, since from_chars takes only '-'; the whole view
// must be consumed, so "12.5" and "12abc" fail while "+42" gives 42.
bool ParseInteger(std::string_view s, int64_t& out) {
  s = text::TrimView(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDecimal(std::string_view s, double& out) {
  s = text::TrimView(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars accepts "inf" and "nan", so the isfinite test is what refuses them; overflowing
  // text such as "1e400" already fails through ec.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

int64_t TruncToInt64(double d) {
  // The bounds are ±2^63 as doubles: 2^63 lies just above the largest int64 and -2^63 is exactly
  // the smallest, hence >= above and < below; the cast truncates toward zero, 12.9 to 12 and -3.7
  // to -3.
  if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
    throw EConvertError("Number out of the integer range");
  return static_cast<int64_t>(d);
}

int64_t StrToInt64Lenient(std::string_view s) {
  int64_t v = 0;
  if (ParseInteger(s, v)) return v;
  double d = 0;
  // Text that is not a whole integer is retried as a decimal and truncated, so "12.9" reads as 12
  // and "1e3" as 1000.
  if (ParseDecimal(s, d)) return TruncToInt64(d);
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

}  // namespace

std::string ReadStr(const json::value& v) {
  switch (v.kind()) {
    case json::kind::string:
      return std::string(v.get_string());
    case json::kind::int64:
      return std::to_string(v.get_int64());
    case json::kind::uint64:
      return std::to_string(v.get_uint64());
    case json::kind::double_: {
      std::string s;
      AppendJsonDouble(s, v.get_double());
      return s;
    }
    case json::kind::bool_:
      return v.get_bool() ? "true" : "false";
    default:
      TypeError(v, "text");
  }
}

int64_t ReadInt64(const json::value& v) {
  switch (v.kind()) {
    case json::kind::int64:
      return v.get_int64();
    case json::kind::uint64:
      return static_cast<int64_t>(v.get_uint64());
    case json::kind::double_:
      return TruncToInt64(v.get_double());
    case json::kind::bool_:
      return v.get_bool() ? 1 : 0;
    case json::kind::string:
      return StrToInt64Lenient(v.get_string());
    default:
      TypeError(v, "integer");
  }
}

int32_t ReadInt(const json::value& v) {
  // Going through the unsigned types keeps the low 32 bits: 4294967297 (2^32 + 1) reads as 1 and
  // 2147483648 as -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ReadInt64(v))));
}

// The unsigned forms come first so values above the int64 range survive: a uint64, a non-negative
// double below 2^64 truncated, or whole digit text. Anything else, such as a negative number or
// "12.5", goes through ReadInt64 and is cast.
uint64_t ReadUInt64(const json::value& v) {
  if (v.is_uint64()) return v.get_uint64();
  if (v.is_double()) {
    const double d = v.get_double();
    if (d >= 0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
  }
  if (v.is_string()) {
    uint64_t u = 0;
    std::string_view s = text::TrimView(v.get_string());
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), u);
    if (!s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size()) return u;
  }
  return static_cast<uint64_t>(ReadInt64(v));
}

uint32_t ReadUInt32(const json::value& v) { return static_cast<uint32_t>(ReadUInt64(v)); }

double ReadFloat(const json::value& v) {
  switch (v.kind()) {
    case json::kind::double_:
      return v.get_double();
    case json::kind::int64:
      return static_cast<double>(v.get_int64());
    case json::kind::uint64:
      return static_cast<double>(v.get_uint64());
    case json::kind::bool_:
      return v.get_bool() ? 1.0 : 0.0;
    case json::kind::string: {
      double d = 0;
      if (ParseDecimal(v.get_string(), d)) return d;
      throw EConvertError("'" + std::string(v.get_string()) +
                          "' is not a valid floating point value");
    }
    default:
      TypeError(v, "number");
  }
}

TDateTime ReadDateTime(const json::value& v) {
  switch (v.kind()) {
    case json::kind::string:
      // Numeric and Boolean kinds reuse ReadFloat's conversion, so true reads as 1.0.
      return IsoTextToLocal(v.get_string());
    case json::kind::double_:
    case json::kind::int64:
    case json::kind::uint64:
    case json::kind::bool_:
      return ReadFloat(v);
    default:
      TypeError(v, "date-time");
  }
}

bool ReadBool(const json::value& v) {
  switch (v.kind()) {
    case json::kind::bool_:
      return v.get_bool();
    case json::kind::string:
      // Only the exact lower-case text "true" counts; "True", "1" or "yes" read as false.
      return v.get_string() == "true";
    case json::kind::int64:
      return v.get_int64() != 0;
    case json::kind::uint64:
      return v.get_uint64() != 0;
    case json::kind::double_:
      return v.get_double() != 0.0;
    default:
      TypeError(v, "Boolean");
  }
}

const json::array& ReadArray(const json::value& v) {
  if (!v.is_array()) TypeError(v, "array");
  return v.get_array();
}
const json::object& ReadObject(const json::value& v) {
  if (!v.is_object()) TypeError(v, "object");
  return v.get_object();
}
json::array& ReadArray(json::value& v) {
  if (!v.is_array()) TypeError(v, "array");
  return v.get_array();
}
json::object& ReadObject(json::value& v) {
  if (!v.is_object()) TypeError(v, "object");
  return v.get_object();
}

namespace {
// An explicit null counts as missing, so the keyed readers return their default for it rather than
// raising.
const json::value* Member(const json::object& o, std::string_view key) {
  const json::value* p = o.if_contains(key);
  return p && !p->is_null() ? p : nullptr;
}
}  // namespace

std::string ReadStr(const json::object& O, std::string_view AKey, std::string_view ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadStr(*p) : std::string(ADefault);
}
int32_t ReadInt(const json::object& O, std::string_view AKey, int32_t ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadInt(*p) : ADefault;
}
int64_t ReadInt64(const json::object& O, std::string_view AKey, int64_t ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadInt64(*p) : ADefault;
}
double ReadFloat(const json::object& O, std::string_view AKey, double ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadFloat(*p) : ADefault;
}
bool ReadBool(const json::object& O, std::string_view AKey, bool ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadBool(*p) : ADefault;
}
TDateTime ReadDateTime(const json::object& O, std::string_view AKey, TDateTime ADefault) {
  const auto* p = Member(O, AKey);
  return p ? ReadDateTime(*p) : ADefault;
}
const json::array* FindArray(const json::object& O, std::string_view AKey) {
  const auto* p = O.if_contains(AKey);
  return p && p->is_array() ? &p->get_array() : nullptr;
}
const json::object* FindObject(const json::object& O, std::string_view AKey) {
  const auto* p = O.if_contains(AKey);
  return p && p->is_object() ? &p->get_object() : nullptr;
}

// One-shot parse into the default memory resource with the shared depth limit; the error-code form
// turns a failure into EJsonException instead of boost's system_error.
json::value ParseJson(std::string_view AText) {
  boost::system::error_code ec;
  json::value v = json::parse(AText, ec, {}, JsonParseOptions());
  if (ec) throw EJsonException("Invalid JSON: " + ec.message());
  return v;
}

namespace {

// Frame memory: a buffer of its own, then larger blocks, all given back at once before the
// next frame. Any allocation after the parse means that a receiver copied part of the frame
// (copies share the frame's memory): the memory is then left to that copy and the parser
// takes new memory for the next frame.
class TFrameResource final : public json::memory_resource {
 public:
  // Hands its own address out through ASelf because make_shared_resource keeps the object behind a
  // storage_ptr. FMono's first block is as large as the inline buffer.
  explicit TFrameResource(TFrameResource** ASelf) : FMono(sizeof(FBuffer)) { *ASelf = this; }
  // FEscaped stays set: Parse retires or replaces an escaped resource before it would be reset
  // again.
  void Reset() {
    FNext = reinterpret_cast<uintptr_t>(FBuffer);
    if (FMonoUsed) FMono.release();
    FMonoUsed = false;
    FSealed = false;
  }
  void Seal() { FSealed = true; }
  bool Escaped() const { return FEscaped; }

 private:
  void* do_allocate(std::size_t ASize, std::size_t AAlign) override {
    if (FSealed) FEscaped = true;
    // A bump within the buffer (nearly every frame fits); a larger frame goes on in blocks.
    const uintptr_t end = reinterpret_cast<uintptr_t>(FBuffer) + sizeof(FBuffer);
    // Rounds up to the alignment, a power of two: with FNext at base + 13 and AAlign 8 the block
    // starts at base + 16.
    const uintptr_t at = (FNext + AAlign - 1) & ~(uintptr_t{AAlign} - 1);
    if (at <= end && ASize <= end - at) {
      FNext = at + ASize;
      return reinterpret_cast<void*>(at);
    }
    // FMonoUsed lets Reset skip release when a frame stayed inside the buffer.
    FMonoUsed = true;
    return FMono.allocate(ASize, AAlign);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const json::memory_resource& AOther) const noexcept override {
    return this == &AOther;
  }

  alignas(std::max_align_t) unsigned char FBuffer[16384];
  uintptr_t FNext = reinterpret_cast<uintptr_t>(FBuffer);
  json::monotonic_resource FMono;
  bool FMonoUsed = false;
  bool FSealed = false;
  bool FEscaped = false;
};

// Frame memory handed to the values by plain pointer: no reference counts while parsing
// and nothing to walk when the frame's value goes (its memory is given back all at once).
// A value built in it may point to it long after the parse, so the resource is never
// destroyed while the process runs: when a copy took its memory, or when its parser goes,
// it is retired to this list and left alone.
std::mutex RetiredLock;
std::vector<std::unique_ptr<TFrameResource>>& Retired() {
  static std::vector<std::unique_ptr<TFrameResource>> retired;
  return retired;
}
void Retire(std::unique_ptr<TFrameResource> AResource) {
  std::lock_guard lock(RetiredLock);
  Retired().push_back(std::move(AResource));
}

}  // namespace

}  // namespace vantora

// Declares that deallocation through this resource does nothing, so destroying a frame's value can
// skip the per-element frees.
template <>
struct boost::json::is_deallocate_trivial<vantora::TFrameResource> : std::true_type {};

namespace vantora {

struct TJsonFrameParser::TImpl {
  // The plain resource is retired rather than deleted, because a value copied from its last frame
  // may still point into it.
  ~TImpl() {
    if (Plain) Retire(std::move(Plain));
  }
  json::parser Parser{{}, JsonParseOptions()};
  // Plain-pointer frame memory until a receiver first keeps a copy; from then on shared,
  // reference-counted frame memory (a kept copy holds its frame's memory alive).
  std::unique_ptr<TFrameResource> Plain;
  TFrameResource* PlainSelf = nullptr;
  bool Shared = false;
  json::storage_ptr FrameStorage;
  // Set by the resource's constructor inside FrameStorage, so Parse can test Escaped and call
  // Reset without going through the storage_ptr.
  TFrameResource* Frame = nullptr;
  int Depth = 0;
};

// Depth++ == 0 marks the outermost scope. A ParseFrame called from inside AUse sees Depth >= 1 and
// parses into default memory, which leaves the outer value's memory intact.
TJsonFrameParser::TFrameScope::TFrameScope(TJsonFrameParser& AOwner)
    : FOwner(AOwner), FOuter(AOwner.FImpl->Depth++ == 0) {}

TJsonFrameParser::TFrameScope::~TFrameScope() { --FOwner.FImpl->Depth; }

json::value TJsonFrameParser::TFrameScope::Parse(std::string_view AText) {
  TImpl& impl = *FOwner.FImpl;
  json::storage_ptr storage;  // a nested frame: the default memory
  // When the previous frame escaped, a kept copy points into the plain resource without a
  // reference count, so it is retired and the parser switches to shared memory for good. Otherwise
  // the same resource is rewound and handed over as an uncounted pointer.
  if (FOuter && !impl.Shared) {
    if (impl.Plain && impl.Plain->Escaped()) {
      Retire(std::move(impl.Plain));
      impl.Shared = true;
    } else {
      if (!impl.Plain)
        impl.Plain = std::make_unique<TFrameResource>(&impl.PlainSelf);
      else
        impl.Plain->Reset();
      storage = json::storage_ptr(impl.Plain.get());
    }
  }
  // An escaped frame's storage_ptr is replaced, and the kept copies' counts hold the old resource;
  // an untouched one is rewound in place.
  if (FOuter && impl.Shared) {
    if (!impl.Frame || impl.Frame->Escaped()) {
      impl.FrameStorage = json::make_shared_resource<TFrameResource>(&impl.Frame);
    } else {
      impl.Frame->Reset();
    }
    storage = impl.FrameStorage;
  }
  boost::system::error_code ec;
  impl.Parser.reset(storage);
  impl.Parser.write(AText, ec);
  if (ec) {
    // Drops the partial value and the parser's hold on the frame memory before raising.
    impl.Parser.reset();
    throw EJsonException("Invalid JSON: " + ec.message());
  }
  json::value v = impl.Parser.release();
  // Sealing only after release keeps the parse's own allocations from counting as an escape.
  if (FOuter) (impl.Shared ? impl.Frame : impl.Plain.get())->Seal();
  return v;
}

TJsonFrameParser::TJsonFrameParser() : FImpl(new TImpl) {}
TJsonFrameParser::~TJsonFrameParser() { delete FImpl; }

json::value TJsonFrameParser::Parse(std::string_view AText) {
  json::value v;
  boost::system::error_code ec;
  // reset() with no argument selects the default resource, so values from Parse and TryParse never
  // live in frame memory.
  FImpl->Parser.reset();
  FImpl->Parser.write(AText, ec);
  if (!ec) v = FImpl->Parser.release();
  if (ec) {
    FImpl->Parser.reset();
    throw EJsonException("Invalid JSON: " + ec.message());
  }
  return v;
}

bool TJsonFrameParser::TryParse(std::string_view AText, json::value& AValue) noexcept {
  // Any exception from the parser, such as a failed allocation, becomes false to keep the noexcept
  // promise; AValue is assigned only on success.
  try {
    boost::system::error_code ec;
    FImpl->Parser.reset();
    FImpl->Parser.write(AText, ec);
    if (ec) {
      FImpl->Parser.reset();
      return false;
    }
    AValue = FImpl->Parser.release();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vantora

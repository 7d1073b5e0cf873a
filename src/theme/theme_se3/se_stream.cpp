// The component stream of skin objects: binary and text forms.
#include "se_stream.h"

#include <QtEndian>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>

#include "app_error.h"

namespace {

// Skin objects nest their children in a binary property, never in the stream's own
// child list or in lists; real files stay a few levels deep, so this only guards the stack.
constexpr int kMaxNesting = 32;

// Every parse failure ends here, so a reader throws rather than returning a partial component.
[[noreturn]] void Malformed(const char* what) {
  throw EAppError(QStringLiteral("Invalid component stream: %1").arg(QLatin1String(what)));
}

}  // namespace

// ---- TSeByteReader

uint8_t TSeByteReader::Byte() {
  // Reading past the end is an error rather than a zero byte, so truncated data fails.
  if (Remaining() < 1) Malformed("data ends early");
  return uint8_t(data_[pos_++]);
}

// Reads four little-endian bytes; the bounds check is the one in Bytes.
int32_t TSeByteReader::Int32() {
  const QByteArrayView b = Bytes(4);
  return qFromLittleEndian<int32_t>(b.data());
}

// Returns a view into the data, not a copy. Negative counts, which a signed 32-bit length can
// produce, are rejected along with overlong ones.
QByteArrayView TSeByteReader::Bytes(qint64 count) {
  if (count < 0 || count > Remaining()) Malformed("a length runs past the data");
  const QByteArrayView out = data_.sliced(pos_, qsizetype(count));
  pos_ += qsizetype(count);
  return out;
}

// A signed 32-bit little-endian length, then that many bytes.
QByteArrayView TSeByteReader::CountedBytes() { return Bytes(Int32()); }

// Names compare case-insensitively and the first match wins; the result is null when the name is
// absent.
const TSeValue* TSeComponent::Find(QByteArrayView name) const {
  for (const TSeProperty& p : Properties)
    if (QByteArrayView(p.Name).compare(name, Qt::CaseInsensitive) == 0) return &p.Value;
  return nullptr;
}

// ---- binary form

namespace {

// The 80-bit extended float: 64-bit mantissa with explicit integer bit, 15-bit exponent
// biased by 16383, sign in the top bit.
double ExtendedToDouble(const char* b) {
  // Example: 1.0 is stored with mantissa 0x8000000000000000 and exponent 16383, and ldexp(2^63,
  // 16383 - 16383 - 63) gives 1. The 64-bit mantissa rounds to a double's 53 bits, values beyond
  // double range overflow to infinity, and very small ones underflow toward zero.
  const uint64_t mantissa = qFromLittleEndian<uint64_t>(b);
  const uint16_t se = qFromLittleEndian<uint16_t>(b + 8);
  const int exponent = se & 0x7FFF;
  if (exponent == 0 && mantissa == 0) return (se & 0x8000) ? -0.0 : 0.0;
  // Infinities and NaNs alike come back as a signed infinity.
  if (exponent == 0x7FFF) return (se & 0x8000) ? -HUGE_VAL : HUGE_VAL;
  const double v = std::ldexp(double(mantissa), exponent - 16383 - 63);
  return (se & 0x8000) ? -v : v;
}

// Example: 1.0 gives frexp 0.5 with e = 1, so the mantissa is 0.5 * 2^64 = 2^63 and the exponent
// is 1 - 1 + 16383 = 16383, which ExtendedToDouble reads back as 1.0.
void DoubleToExtended(double v, char* b) {
  uint64_t mantissa = 0;
  uint16_t se = std::signbit(v) ? 0x8000 : 0;
  v = std::fabs(v);
  if (v != 0 && std::isfinite(v)) {
    int e = 0;
    const double m = std::frexp(v, &e);  // v = m * 2^e, 0.5 <= m < 1
    mantissa = uint64_t(std::ldexp(m, 64));
    se |= uint16_t(e - 1 + 16383);
  } else if (!std::isfinite(v)) {
    se |= 0x7FFF;
    mantissa = uint64_t(1) << 63;
  }
  qToLittleEndian(mantissa, b);
  qToLittleEndian(se, b + 8);
}

// The byte fields of a component read for borrowing look into the form instead of
// holding copies.
QByteArray KeepBytes(QByteArrayView v, bool borrow) {
  // With borrow the result shares the form's bytes, so the form must outlive the component;
  // without it the bytes are copied.
  return borrow ? QByteArray::fromRawData(v.data(), v.size()) : v.toByteArray();
}

class TBinaryReader {
 public:
  // data_ keeps the whole form so that Peek can look at the next byte without consuming it.
  TBinaryReader(QByteArrayView data, bool borrow) : r_(data), data_(data), borrow_(borrow) {}

  // Into c, whose properties are replaced.
  void Component(int depth, TSeComponent& c) {
    if (depth > kMaxNesting) Malformed("nested too deeply");
    c.Properties.clear();
    // A leading byte whose high nibble is 0xF carries flags. Only flag 0x02 adds data, and that
    // value is read and discarded.
    if ((Peek() & 0xF0) == 0xF0) {
      const uint8_t flags = r_.Byte() & 0x0F;
      // A child position follows when the form was written for an inherited component.
      if (flags & 0x02) {
        TSeValue position;
        Value(depth + 1, position);
      }
    }
    // Class name and component name are short strings: a length byte, then that many bytes.
    c.ClassName = Keep(ShortString());
    c.Name = Keep(ShortString());
    // Properties run until a zero byte, which the following Byte consumes.
    while (Peek() != 0) {
      TSeProperty& p = c.Properties.emplace_back();
      p.Name = Keep(ShortString());
      Value(depth + 1, p.Value);
    }
    r_.Byte();
    // Child components are parsed only to keep in step with the data, each into the same scratch
    // component, and are then discarded. The final zero ends the child list.
    if (Peek() != 0) {
      TSeComponent dropped;
      while (Peek() != 0) Component(depth + 1, dropped);
    }
    r_.Byte();
  }

  // Into v, which is fresh.
  void Value(int depth, TSeValue& v) {
    if (depth > kMaxNesting) Malformed("nested too deeply");
    // The tag is first stored as the kind; tags 2, 3, 4 and 12 are then folded into kInt and
    // kString, so callers of this reader never see them.
    const uint8_t tag = r_.Byte();
    v.Kind = TSeValue::Type(tag);
    switch (tag) {
      case TSeValue::kNull: case TSeValue::kFalse: case TSeValue::kTrue: case TSeValue::kNil:
        break;
      case TSeValue::kList:
        while (Peek() != 0) Value(depth + 1, v.Items.emplace_back());
        r_.Byte();
        break;
      case 2: v.Kind = TSeValue::kInt; v.Int = int8_t(r_.Byte()); break;
      case 3: v.Kind = TSeValue::kInt; v.Int = qFromLittleEndian<int16_t>(r_.Bytes(2).data()); break;
      case 4: v.Kind = TSeValue::kInt; v.Int = r_.Int32(); break;
      case TSeValue::kExtended: v.Float = ExtendedToDouble(r_.Bytes(10).data()); break;
      case TSeValue::kString: v.Text = QString::fromLatin1(ShortString()); break;
      case TSeValue::kIdent: v.Bytes = Keep(ShortString()); break;
      case TSeValue::kBinary: v.Bytes = Keep(r_.CountedBytes()); break;
      // Member names run until an empty short string, whose zero length byte ends the set.
      case TSeValue::kSet:
        for (;;) {
          QByteArrayView member = ShortString();
          if (member.isEmpty()) break;
          v.Members.push_back(Keep(member));
        }
        break;
      case 12: v.Kind = TSeValue::kString; v.Text = QString::fromLatin1(r_.CountedBytes()); break;
      // Items are walked and dropped: each has an optional integer index, a list tag and
      // name/value pairs up to a zero, and a final zero ends the collection. v keeps only its
      // kind.
      case TSeValue::kCollection:
        while (Peek() != 0) {
          if (Peek() >= 2 && Peek() <= 4) {
            TSeValue index;
            Value(depth + 1, index);
          }
          if (r_.Byte() != TSeValue::kList) Malformed("collection item without its list");
          while (Peek() != 0) {
            ShortString();
            TSeValue item;
            Value(depth + 1, item);
          }
          r_.Byte();
        }
        r_.Byte();
        break;
      // The four bytes are reinterpreted as an IEEE single and widened to double.
      case TSeValue::kSingle: {
        const uint32_t bits = qFromLittleEndian<uint32_t>(r_.Bytes(4).data());
        float f;
        std::memcpy(&f, &bits, 4);
        v.Float = f;
        break;
      }
      // Stored as the raw 64-bit integer, with no scaling applied here.
      case TSeValue::kCurrency: v.Int = qFromLittleEndian<int64_t>(r_.Bytes(8).data()); break;
      // The eight bytes are a double's bit pattern and are kept as such.
      case TSeValue::kDate: {
        const uint64_t bits = qFromLittleEndian<uint64_t>(r_.Bytes(8).data());
        std::memcpy(&v.Float, &bits, 8);
        break;
      }
      case TSeValue::kWideString: {
        const int32_t chars = r_.Int32();
        // The count is checked against the remaining bytes before the string is allocated, so a
        // damaged count fails instead of reserving memory. Each character is one little-endian
        // UTF-16 unit.
        if (chars < 0 || int64_t(chars) * 2 > r_.Remaining()) Malformed("a length runs past the data");
        const QByteArrayView b = r_.Bytes(int64_t(chars) * 2);
        QString s(chars, Qt::Uninitialized);
        for (int32_t i = 0; i < chars; ++i)
          s[i] = QChar(qFromLittleEndian<uint16_t>(b.data() + 2 * i));
        v.Text = s;
        break;
      }
      case TSeValue::kInt64: v.Int = qFromLittleEndian<int64_t>(r_.Bytes(8).data()); break;
      case TSeValue::kUtf8String: v.Text = QString::fromUtf8(r_.CountedBytes()); break;
      default: Malformed("unknown value tag");
    }
  }

  // A length byte, then up to 255 bytes, returned as a view into the form.
  QByteArrayView ShortString() { return r_.Bytes(r_.Byte()); }
  // Peeking at the end throws, so every loop that waits for a zero terminator stops on truncated
  // data.
  uint8_t Peek() {
    if (r_.AtEnd()) Malformed("data ends early");
    return uint8_t(data_[data_.size() - r_.Remaining()]);
  }
  TSeByteReader& Reader() { return r_; }

 private:
  QByteArray Keep(QByteArrayView v) const { return KeepBytes(v, borrow_); }
  TSeByteReader r_;
  QByteArrayView data_;
  bool borrow_;
};

// At most 255 bytes fit a short string, and longer input is cut to its first 255. Example: a
// 300-byte name is written as 0xFF followed by 255 bytes.
void PutShort(QByteArray& out, QByteArrayView s) {
  const qsizetype n = std::min<qsizetype>(s.size(), 255);
  out.append(char(n));
  out.append(s.first(n));
}

void PutInt32(QByteArray& out, int32_t v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

void PutValue(QByteArray& out, const TSeValue& v) {
  switch (v.Kind) {
    // Example: 100 is written as tag 2 and one byte, 300 as tag 3 and two bytes, 70000 as tag 4
    // and four bytes, and 2^40 as kInt64 and eight bytes; both integer kinds share this encoding.
    case TSeValue::kInt:
    case TSeValue::kInt64:
      // The smallest of the three sizes that holds the value.
      if (v.Int >= INT8_MIN && v.Int <= INT8_MAX) {
        out.append(char(2)).append(char(int8_t(v.Int)));
      } else if (v.Int >= INT16_MIN && v.Int <= INT16_MAX) {
        char b[2];
        qToLittleEndian(int16_t(v.Int), b);
        out.append(char(3)).append(b, 2);
      } else if (v.Int >= INT32_MIN && v.Int <= INT32_MAX) {
        out.append(char(4));
        PutInt32(out, int32_t(v.Int));
      } else {
        char b[8];
        qToLittleEndian(v.Int, b);
        out.append(char(TSeValue::kInt64)).append(b, 8);
      }
      break;
    case TSeValue::kString:
    case TSeValue::kWideString:
    case TSeValue::kUtf8String: {
      // Any character at 256 or above sends the whole string out as UTF-16. Otherwise it goes out
      // as Latin-1 bytes: a short string up to 255 bytes, or tag 12 with a 32-bit length.
      bool latin1 = true;
      for (QChar c : v.Text) latin1 = latin1 && c.unicode() < 256;
      if (!latin1) {
        out.append(char(TSeValue::kWideString));
        PutInt32(out, int32_t(v.Text.size()));
        for (QChar c : v.Text) {
          char b[2];
          qToLittleEndian(c.unicode(), b);
          out.append(b, 2);
        }
        break;
      }
      const QByteArray bytes = v.Text.toLatin1();
      if (bytes.size() <= 255) {
        out.append(char(TSeValue::kString));
        PutShort(out, bytes);
      } else {
        out.append(char(12));
        PutInt32(out, int32_t(bytes.size()));
        out.append(bytes);
      }
      break;
    }
    case TSeValue::kIdent:
      out.append(char(TSeValue::kIdent));
      PutShort(out, v.Bytes);
      break;
    case TSeValue::kBinary:
      out.append(char(TSeValue::kBinary));
      PutInt32(out, int32_t(v.Bytes.size()));
      out.append(v.Bytes);
      break;
    case TSeValue::kSet:
      out.append(char(TSeValue::kSet));
      for (const QByteArray& m : v.Members) PutShort(out, m);
      out.append(char(0));
      break;
    case TSeValue::kList:
      out.append(char(TSeValue::kList));
      for (const TSeValue& item : v.Items) PutValue(out, item);
      out.append(char(0));
      break;
    case TSeValue::kExtended:
    case TSeValue::kSingle:
    // Every float kind is written as a 10-byte extended, so kSingle and kDate read back as
    // kExtended.
    case TSeValue::kDate: {
      char b[10];
      DoubleToExtended(v.Float, b);
      out.append(char(TSeValue::kExtended)).append(b, 10);
      break;
    }
    case TSeValue::kCurrency: {
      char b[8];
      qToLittleEndian(v.Int, b);
      out.append(char(TSeValue::kCurrency)).append(b, 8);
      break;
    }
    // A collection's items are not kept, so it is written empty: its tag and the closing zero.
    case TSeValue::kCollection:
      out.append(char(TSeValue::kCollection)).append(char(0));
      break;
    // Remaining kinds, among them null, false, true and nil, are written as the tag byte alone.
    default:
      out.append(char(v.Kind));
      break;
  }
}

}  // namespace

// The bytes are copied out of data, so the result does not depend on data afterwards.
TSeComponent ReadComponentBinary(QByteArrayView data) {
  TSeComponent c;
  ReadComponentInto(c, data, true, false);
  return c;
}

// Produces what TBinaryReader::Component expects: the signature, no flag byte, class and name, the
// properties, a zero ending them and a zero for an empty child list.
QByteArray WriteComponentBinary(const TSeComponent& component) {
  QByteArray out("TPF0");
  PutShort(out, component.ClassName);
  PutShort(out, component.Name);
  for (const TSeProperty& p : component.Properties) {
    PutShort(out, p.Name);
    PutValue(out, p.Value);
  }
  out.append(char(0)).append(char(0));
  return out;
}

// ---- text form

namespace {

// Hexadecimal digit values; blanks and line breaks (at or below the space) are skipped.
constexpr int kBlank = -2;
// Built at compile time. Both invalid codes are negative, so (high | low) < 0 catches either one,
// and kBlank is told apart only where blanks are allowed.
constexpr auto kHexDigit = [] {
  std::array<int, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[size_t(c)] = c <= ' ' ? kBlank
                   : c >= '0' && c <= '9' ? c - '0'
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  return t;
}();

// Sixteen hexadecimal digits at in as eight bytes at out; false, nothing written, when
// any of them is something else.
bool HexDigits16(const uchar* in, char* out) {
#ifdef __SSE2__
  // The SSE2 path tests all sixteen bytes at once. The signed compares treat bytes of 0x80 and
  // above as negative, so such bytes fail both range tests.
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // Setting bit 0x20 maps exactly 'A'..'F' and 'a'..'f' into 'a'..'f', so one range test covers
  // both cases.
  const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // letters in lower case
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(folded, _mm_set1_epi8('f' + 1)));
  if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
  // Digit lanes take v - '0' and letter lanes take folded - ('a' - 10); the digit mask picks one
  // per lane.
  const __m128i nibbles = _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(v, _mm_set1_epi8('0'))),
                                       _mm_andnot_si128(digit, _mm_sub_epi8(folded, _mm_set1_epi8('a' - 10))));
  // Each 16-bit lane holds a pair, its first digit in the low byte.
  const __m128i high = _mm_and_si128(nibbles, _mm_set1_epi16(0x00FF));
  const __m128i low = _mm_srli_epi16(nibbles, 8);
  // Example: the digits "1f" load as the lane 0x0F01; high is 0x01, low is 0x0F, and the lane
  // becomes 0x1F. Unsigned-saturating packing then keeps each lane's low byte, and the low eight
  // bytes hold the result.
  const __m128i bytes = _mm_or_si128(_mm_slli_epi16(high, 4), low);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(bytes, bytes));
  return true;
#else
  // Without SSE2 the pairs go through the table into a scratch buffer, which is copied out only
  // when all sixteen digits are valid.
  char pairs[8];
  for (int k = 0; k < 8; ++k) {
    const int high = kHexDigit[in[2 * k]], low = kHexDigit[in[2 * k + 1]];
    if ((high | low) < 0) return false;
    pairs[k] = char(high << 4 | low);
  }
  std::memcpy(out, pairs, 8);
  return true;
#endif
}

class TTextReader {
 public:
  TTextReader(QByteArrayView text, bool borrow) : s_(text), borrow_(borrow) {}

  // Into c, whose properties are replaced.
  void Object(int depth, TSeComponent& c) {
    if (depth > kMaxNesting) Malformed("nested too deeply");
    // A form opens with object, inherited or inline, in any case.
    const QByteArray word = Word();
    if (word.compare("object", Qt::CaseInsensitive) != 0 &&
        word.compare("inherited", Qt::CaseInsensitive) != 0 &&
        word.compare("inline", Qt::CaseInsensitive) != 0)
      Malformed("text form does not start with object");
    c.Properties.clear();
    c.Name.clear();
    // The header is either "Name: Class" or a bare class name, which leaves Name empty.
    QByteArray first = Word();
    SkipBlanks();
    if (Next() == ':') {
      ++pos_;
      c.Name = first;
      c.ClassName = Word();
    } else {
      c.ClassName = first;
    }
    SkipBlanks();
    if (Next() == '[') {  // an inherited child's position
      ++pos_;
      Word();
      Expect(']');
    }
    for (;;) {
      SkipBlanks();
      // The position is saved so that a nested object keyword can be handed back whole to the
      // recursive call.
      const qsizetype save = pos_;
      const QByteArray name = Word();
      if (name.compare("end", Qt::CaseInsensitive) == 0) return;
      if (name.compare("object", Qt::CaseInsensitive) == 0 ||
          name.compare("inherited", Qt::CaseInsensitive) == 0 ||
          name.compare("inline", Qt::CaseInsensitive) == 0) {
        pos_ = save;
        TSeComponent dropped;  // child components of the stream are not kept
        Object(depth + 1, dropped);
        continue;
      }
      // Any other word is a property name, possibly dotted, followed by = and its value.
      Expect('=');
      TSeProperty& p = c.Properties.emplace_back();
      p.Name = name;
      p.Value = Value(depth + 1);
    }
  }

 private:
  // Returns '\0' past the end, so lookahead never reads beyond the text.
  char Next() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool AtEnd() const { return pos_ >= s_.size(); }
  // Every byte at or below the space counts as a blank, line breaks and control characters
  // included.
  void SkipBlanks() {
    while (!AtEnd() && uint8_t(s_[pos_]) <= ' ') ++pos_;
  }
  void Expect(char c) {
    SkipBlanks();
    if (Next() != c) Malformed("unexpected character in text form");
    ++pos_;
  }
  static bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.';
  }
  // An identifier; dots join the parts of a nested property name.
  QByteArray Word() {
    SkipBlanks();
    const qsizetype start = pos_;
    // A word may not start with a digit, so numbers are never taken for identifiers.
    if (AtEnd() || !IsWordChar(Next()) || (Next() >= '0' && Next() <= '9'))
      Malformed("identifier expected in text form");
    while (!AtEnd() && IsWordChar(Next())) ++pos_;
    return KeepBytes(s_.sliced(start, pos_ - start), borrow_);
  }

  // The first non-blank character picks the kind: a quote or # gives a string; a sign, $ or digit
  // gives a number; the brackets give a set, list, binary or collection; anything else gives a
  // keyword or identifier.
  TSeValue Value(int depth) {
    if (depth > kMaxNesting) Malformed("nested too deeply");
    SkipBlanks();
    const char c = Next();
    if (c == '\'' || c == '#') return TSeValue::String(String());
    if (c == '-' || c == '+' || c == '$' || (c >= '0' && c <= '9')) return Number();
    if (c == '[') {
      ++pos_;
      std::vector<QByteArray> members;
      SkipBlanks();
      // An empty "[]" has no members; otherwise names are separated by commas, and the closing
      // bracket is consumed below.
      if (Next() != ']') {
        for (;;) {
          members.push_back(Word());
          SkipBlanks();
          if (Next() == ']') break;
          Expect(',');
        }
      }
      ++pos_;
      return TSeValue::Set(std::move(members));
    }
    if (c == '(') {
      ++pos_;
      TSeValue v;
      v.Kind = TSeValue::kList;
      for (;;) {
        SkipBlanks();
        if (Next() == ')') break;
        // An unclosed list fails here with its own message.
        if (AtEnd()) Malformed("list without its end");
        v.Items.push_back(Value(depth + 1));
      }
      ++pos_;
      return v;
    }
    if (c == '{') {
      // Hexadecimal digits in pairs, with line breaks and blanks anywhere between them.
      const qsizetype end = s_.indexOf('}', pos_ + 1);
      if (end < 0) Malformed("binary value without its end");
      // Each output byte needs two digits, so half the span between the braces is enough. Example:
      // "{0A1B}" spans 5 and allocates 2 bytes, for 0x0A and 0x1B; blanks make the real count
      // smaller, which the truncate below corrects.
      QByteArray bytes(qsizetype((end - pos_) / 2), Qt::Uninitialized);
      char* out = bytes.data();
      int nibble = -1;
      const uchar* text = reinterpret_cast<const uchar*>(s_.data());
      for (qsizetype i = pos_ + 1; i < end; ++i) {
        if (nibble < 0) {
          // The common case, runs of digit pairs (a line's worth), a byte per pair.
          while (i + 16 <= end && HexDigits16(text + i, out)) {
            out += 8;
            i += 16;
          }
          // Then single pairs go through the table; a pair holding a blank or a bad byte falls
          // through to the one-digit path below.
          while (i + 1 < end) {
            const int high = kHexDigit[text[i]], low = kHexDigit[text[i + 1]];
            if ((high | low) < 0) break;
            *out++ = char(high << 4 | low);
            i += 2;
          }
          if (i >= end) break;
        }
        const int d = kHexDigit[text[i]];
        // A blank may fall between the two digits of a pair, because nibble keeps the first digit
        // until the second arrives. Example: "0 A" gives 0x0A.
        if (d == kBlank) continue;
        if (d < 0) Malformed("bad hexadecimal digit in binary value");
        if (nibble < 0) {
          nibble = d;
        } else {
          *out++ = char(nibble << 4 | d);
          nibble = -1;
        }
      }
      if (nibble >= 0) Malformed("odd number of hexadecimal digits");
      bytes.truncate(out - bytes.data());
      // Reading resumes after the closing brace.
      pos_ = end + 1;
      return TSeValue::Binary(bytes);
    }
    if (c == '<') {
      // Collections: items "item ... end" up to ">"; skin objects have none, so they
      // are checked for shape and dropped.
      ++pos_;
      for (;;) {
        SkipBlanks();
        if (Next() == '>') break;
        // An item may carry a bracketed index value before its item keyword.
        if (Next() == '[') {
          ++pos_;
          Value(depth + 1);
          Expect(']');
        }
        if (Word().compare("item", Qt::CaseInsensitive) != 0) Malformed("collection item expected");
        for (;;) {
          const QByteArray w = Word();
          if (w.compare("end", Qt::CaseInsensitive) == 0) break;
          Expect('=');
          Value(depth + 1);
        }
      }
      ++pos_;
      TSeValue v;
      v.Kind = TSeValue::kCollection;
      return v;
    }
    // Keywords match without regard to case; any other word, such as an enumeration name, is kept
    // as an identifier.
    const QByteArray word = Word();
    if (word.compare("True", Qt::CaseInsensitive) == 0) return TSeValue::Boolean(true);
    if (word.compare("False", Qt::CaseInsensitive) == 0) return TSeValue::Boolean(false);
    if (word.compare("nil", Qt::CaseInsensitive) == 0) {
      TSeValue v;
      v.Kind = TSeValue::kNil;
      return v;
    }
    if (word.compare("Null", Qt::CaseInsensitive) == 0) return TSeValue();
    return TSeValue::Ident(word);
  }

  // 'quoted' runs (a doubled quote stands for one) and #nn characters, joined by "+"
  // across lines.
  QString String() {
    // Example: 'It''s'#13#10'ok' gives It's, a carriage return, a line feed, then ok. Pieces also
    // join without a plus, and each quoted byte becomes the character of the same code, so the
    // text is read as Latin-1.
    QString out;
    for (;;) {
      SkipBlanks();
      if (Next() == '\'') {
        ++pos_;
        for (;;) {
          // A quoted run must close on its own line.
          if (AtEnd() || Next() == '\r' || Next() == '\n') Malformed("string without its closing quote");
          const char ch = s_[pos_++];
          if (ch == '\'') {
            if (Next() != '\'') break;
            ++pos_;
          }
          out.append(QChar(uchar(ch)));
        }
      } else if (Next() == '#') {
        ++pos_;
        // The code goes through Number, so #$41 works as well as #65; it must lie in 0..65535.
        const TSeValue code = Number();
        if (code.Kind != TSeValue::kInt || code.Int < 0 || code.Int > 0xFFFF)
          Malformed("bad character code in string");
        out.append(QChar(char16_t(code.Int)));
      } else {
        break;
      }
      SkipBlanks();
      if (Next() == '+') {
        ++pos_;
        SkipBlanks();
        if (Next() != '\'' && Next() != '#') Malformed("string expected after +");
      }
    }
    return out;
  }

  TSeValue Number() {
    SkipBlanks();
    const qsizetype start = pos_;
    if (Next() == '-' || Next() == '+') ++pos_;
    // Example: $FF gives 255 and -$10 gives -16. At most sixteen digits are accepted; they are
    // read as unsigned and then reinterpreted as signed, and a bare $ fails.
    if (Next() == '$') {
      ++pos_;
      const qsizetype digits = pos_;
      while (!AtEnd() && std::isxdigit(uchar(Next()))) ++pos_;
      bool ok = false;
      const QByteArrayView text = s_.sliced(digits, pos_ - digits);
      const int64_t v = int64_t(text.toULongLong(&ok, 16));
      if (!ok || text.size() > 16) Malformed("bad hexadecimal number");
      return TSeValue::Integer(s_[start] == '-' ? -v : v);
    }
    bool isFloat = false;
    // A dot, an exponent letter, or a sign right after that letter marks a float. Example: 1.5e-3
    // is a float and 42 an integer.
    while (!AtEnd()) {
      const char c = Next();
      if (c >= '0' && c <= '9') {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '-' || c == '+') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))) {
        isFloat = true;
        ++pos_;
      } else {
        break;
      }
    }
    const QByteArrayView text = s_.sliced(start, pos_ - start);
    bool ok = false;
    if (isFloat) {
      TSeValue v;
      v.Kind = TSeValue::kExtended;
      v.Float = text.toDouble(&ok);
      if (!ok) Malformed("bad number");
      return v;
    }
    // Integers outside the 64-bit range fail in toLongLong and are reported as bad numbers.
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) Malformed("bad number");
    return TSeValue::Integer(v);
  }

  QByteArrayView s_;
  qsizetype pos_ = 0;
  bool borrow_;
};

// Printable characters from 32 to 255, the quote excluded, go in quoted runs; everything else goes
// as #code. Example: It's becomes 'It'#39's', and an empty string becomes ''.
void PutTextString(QByteArray& out, const QString& s) {
  if (s.isEmpty()) {
    out.append("''");
    return;
  }
  bool quoted = false;
  for (QChar ch : s) {
    const char16_t u = ch.unicode();
    const bool plain = u >= 32 && u != '\'' && u < 256;
    if (plain != quoted) {
      out.append('\'');
      quoted = plain;
    }
    if (plain) out.append(char(u));
    else out.append('#').append(QByteArray::number(u));
  }
  if (quoted) out.append('\'');
}

// Each kind is written in the syntax that TTextReader::Value dispatches on.
void PutTextValue(QByteArray& out, const TSeValue& v, const QByteArray& indent) {
  switch (v.Kind) {
    case TSeValue::kInt: case TSeValue::kInt64: out.append(QByteArray::number(v.Int)); break;
    case TSeValue::kString: case TSeValue::kWideString: case TSeValue::kUtf8String:
      PutTextString(out, v.Text);
      break;
    case TSeValue::kIdent: out.append(v.Bytes); break;
    case TSeValue::kFalse: out.append("False"); break;
    case TSeValue::kTrue: out.append("True"); break;
    case TSeValue::kNil: out.append("nil"); break;
    case TSeValue::kNull: out.append("Null"); break;
    case TSeValue::kSet: {
      out.append('[');
      for (size_t i = 0; i < v.Members.size(); ++i) {
        if (i) out.append(", ");
        out.append(v.Members[i]);
      }
      out.append(']');
      break;
    }
    case TSeValue::kBinary: {
      out.append("{");
      // Binary values go out as upper-case hex, 64 digits (32 bytes) per line, each line indented
      // two places past the property.
      const QByteArray hex = v.Bytes.toHex().toUpper();
      for (qsizetype i = 0; i < hex.size(); i += 64)
        out.append("\r\n").append(indent).append("  ").append(hex.mid(i, 64));
      out.append('}');
      break;
    }
    case TSeValue::kList:
      out.append('(');
      for (const TSeValue& item : v.Items) {
        out.append("\r\n").append(indent).append("  ");
        PutTextValue(out, item, indent + "  ");
      }
      out.append(')');
      break;
    case TSeValue::kCollection: out.append("<>"); break;
    // Float kinds are written with 17 significant digits, enough to reproduce any double.
    default: out.append(QByteArray::number(v.Float, 'g', 17)); break;
  }
}

}  // namespace

// The byte fields are copied, so text need not outlive the result.
TSeComponent ReadComponentText(QByteArrayView text) {
  TSeComponent c;
  ReadComponentInto(c, text, false, false);
  return c;
}

// With borrow, the byte fields of out point into form, which must then outlive out.
void ReadComponentInto(TSeComponent& out, QByteArrayView form, bool binary, bool borrow) {
  if (binary) {
    TBinaryReader reader(form, borrow);
    // The binary form starts with the four bytes TPF0, which WriteComponentBinary writes.
    if (reader.Reader().Bytes(4) != QByteArrayView("TPF0")) Malformed("no TPF0 signature");
    reader.Component(0, out);
  } else {
    TTextReader(form, borrow).Object(0, out);
  }
}

// Writes only the component's own properties and no child objects; lines end in CRLF and
// properties are indented two spaces.
QByteArray WriteComponentText(const TSeComponent& component) {
  QByteArray out("object ");
  if (!component.Name.isEmpty()) out.append(component.Name).append(": ");
  out.append(component.ClassName).append("\r\n");
  for (const TSeProperty& p : component.Properties) {
    out.append("  ").append(p.Name).append(" = ");
    PutTextValue(out, p.Value, "  ");
    out.append("\r\n");
  }
  out.append("end\r\n");
  return out;
}

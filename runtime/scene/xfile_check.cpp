#include "runtime/scene/xfile_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

#include <zlib.h>

namespace rt::xfile {

namespace {

// Deeper nesting than any real frame hierarchy; Assimp's reader recurses per
// level and would run out of stack on a file made of nothing but braces.
constexpr int kMaxDepth = 256;
// Assimp copies a frame's name into a 1024-byte string without looking at its
// length; longer names are cut (the same way wherever they are written).
constexpr std::size_t kMaxName = 1000;
// Compressed files: Assimp's block size, and the most a file may inflate to.
constexpr std::size_t kMszipBlock = 32786;
constexpr std::size_t kMaxInflated = std::size_t(64) << 20;

struct Number {
  std::int64_t value = 0;  // whole numbers only (counts and indices); 0 for fractions
  bool integer = false;    // written as a whole number (text) or an integer token (binary)
  double real = 0;         // the value as a float; 0 for what is no finite number ("nan", "1.#IND00")
};

enum class Tok { End, Open, Close, Word, Template, String, Number, Stray };

struct Token {
  Tok kind = Tok::End;
  std::size_t begin = 0, length = 0;  // Word, String: the characters in the buffer
  Number number;
};

struct Object {
  std::string type, name;
  bool reference = false;  // "{ name }": only its name is set
  std::vector<Number> numbers;
  std::vector<std::string> strings;
  std::size_t strays = 0;  // words that are neither objects nor numbers
  std::vector<Object> children;  // data objects and references, in file order
};

struct Failure {
  std::string why;
};

// --- tokens ------------------------------------------------------------------------

// The C locale's white space, whatever locale the program runs in.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDelimiter(char c) { return isSpace(c) || c == ';' || c == ',' || c == '{' || c == '}' || c == '"'; }

class TextLexer {
 public:
  explicit TextLexer(const std::string& s) : s_(s), i_(16) {
    while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
  }

  Token next() {
    const std::string& s = s_;
    while (i_ < s.size()) {
      const char c = s[i_];
      if (isSpace(c) || c == ';' || c == ',') {
        ++i_;
      } else if (c == '#' || (c == '/' && i_ + 1 < s.size() && s[i_ + 1] == '/')) {
        while (i_ < s.size() && s[i_] != '\n' && s[i_] != '\r') ++i_;
      } else {
        break;
      }
    }
    Token t;
    if (i_ >= s.size()) return t;
    const char c = s[i_];
    if (c == '{' || c == '}') {
      t.kind = c == '{' ? Tok::Open : Tok::Close;
      ++i_;
      return t;
    }
    if (c == '"') {
      const std::size_t close = s.find('"', i_ + 1);
      if (close == std::string::npos) throw Failure{"a string is not closed"};
      t.kind = Tok::String;
      t.begin = i_ + 1;
      t.length = close - i_ - 1;
      i_ = close + 1;
      return t;
    }
    const std::size_t begin = i_;
    while (i_ < s.size() && !isDelimiter(s[i_])) ++i_;
    const char* first = s.data() + begin;
    const char* last = s.data() + i_;
    const bool numeric = isDigit(first[0]) || ((first[0] == '-' || first[0] == '+' || first[0] == '.') &&
                                               last - first > 1 && (isDigit(first[1]) || first[1] == '.'));
    if (!numeric) {
      t.kind = last - first == 8 && std::memcmp(first, "template", 8) == 0 ? Tok::Template : Tok::Word;
      t.begin = begin;
      t.length = i_ - begin;
      return t;
    }
    t.kind = Tok::Number;
    t.begin = begin;
    t.length = i_ - begin;
    const char* digits = first + (first[0] == '+');
    const auto parsed = std::from_chars(digits, last, t.number.value);
    t.number.integer = parsed.ec == std::errc() && parsed.ptr == last;
    if (t.number.integer) {
      t.number.real = static_cast<double>(t.number.value);
    } else {
      t.number.value = 0;
      double real = 0;
      const auto fraction = std::from_chars(digits, last, real);
      if (fraction.ec == std::errc() && fraction.ptr == last && std::isfinite(real)) t.number.real = real;
    }
    return t;
  }

 private:
  const std::string& s_;
  std::size_t i_;
};

std::uint32_t readU32(const std::string& s, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class BinaryLexer {
 public:
  BinaryLexer(const std::string& s, std::size_t floatSize) : s_(s), floatSize_(floatSize) {}

  Token next() {
    Token t;
    if (listLeft_ > 0) {  // the rest of a number list, one at a time
      --listLeft_;
      t.kind = Tok::Number;
      t.number.integer = listOfIntegers_;
      if (listOfIntegers_) {
        t.number.value = readU32(s_, i_);
        t.number.real = static_cast<double>(t.number.value);
      } else {
        double real;
        if (floatSize_ == 8) {
          std::memcpy(&real, s_.data() + i_, 8);
        } else {
          float f;
          std::memcpy(&f, s_.data() + i_, 4);
          real = f;
        }
        if (std::isfinite(real)) t.number.real = real;
      }
      i_ += listOfIntegers_ ? 4 : floatSize_;
      return t;
    }
    while (s_.size() - i_ >= 2) {
      const unsigned tok = static_cast<unsigned char>(s_[i_]) | (static_cast<unsigned char>(s_[i_ + 1]) << 8);
      i_ += 2;
      switch (tok) {
        case 1:    // name
        case 2: {  // string, followed by its terminating separator token
          need(4);
          const std::size_t n = readU32(s_, i_);
          i_ += 4;
          need(n);
          t.kind = tok == 1 ? Tok::Word : Tok::String;
          t.begin = i_;
          t.length = n;
          i_ += n;
          if (tok == 2) {
            need(2);
            i_ += 2;
          }
          return t;
        }
        case 3:  // integer
          need(4);
          t.kind = Tok::Number;
          t.number.value = readU32(s_, i_);
          t.number.integer = true;
          t.number.real = static_cast<double>(t.number.value);
          i_ += 4;
          return t;
        case 5:  // GUID
          need(16);
          i_ += 16;
          break;
        case 6:    // integer list
        case 7: {  // float list
          need(4);
          const std::size_t n = readU32(s_, i_);
          i_ += 4;
          listOfIntegers_ = tok == 6;
          if (n > (s_.size() - i_) / (listOfIntegers_ ? 4 : floatSize_))
            throw Failure{"a number list runs past the end of the file"};
          listLeft_ = n;
          if (n > 0) return next();
          break;
        }
        case 0x0a:
          t.kind = Tok::Open;
          return t;
        case 0x0b:
          t.kind = Tok::Close;
          return t;
        case 0x1f:
          t.kind = Tok::Template;
          return t;
        default:
          // Punctuation (which Assimp reads as a word, like a stray word in
          // text) and the type keywords of template definitions.
          if (tok >= 0x0c && tok <= 0x14) {
            t.kind = Tok::Stray;
            return t;
          }
          if (tok >= 0x28 && tok <= 0x34) break;
          throw Failure{"unknown binary token " + std::to_string(tok)};
      }
    }
    return t;
  }

 private:
  void need(std::size_t n) const {
    if (s_.size() - i_ < n) throw Failure{"the file ends inside a token"};
  }
  const std::string& s_;
  std::size_t floatSize_;
  std::size_t i_ = 16;
  std::size_t listLeft_ = 0;
  bool listOfIntegers_ = false;
};

// --- objects -----------------------------------------------------------------------

template <class Lexer>
class Parser {
 public:
  Parser(const std::string& s, Lexer& lexer) : s_(s), lexer_(lexer) {}

  std::vector<Object> file() {
    std::vector<Object> top;
    while (peek(0).kind != Tok::End) {
      if (peek(0).kind == Tok::Template) {
        skipTemplate();
      } else if (isObjectHead()) {
        top.push_back(object(1));
      } else if (peek(0).kind == Tok::Open) {
        skipBraces();
      } else {
        take();  // stray tokens between objects
      }
    }
    return top;
  }

 private:
  const Token& peek(std::size_t k) {
    while (ahead_.size() <= k) ahead_.push_back(lexer_.next());
    return ahead_[k];
  }
  Token take() {
    peek(0);
    Token t = ahead_.front();
    ahead_.pop_front();
    return t;
  }
  std::string text(const Token& t) const { return s_.substr(t.begin, t.length); }
  bool isName(const Token& t) const { return t.kind == Tok::Word || t.kind == Tok::Number; }
  // "Type {" or "Type name {".
  bool isObjectHead() {
    return peek(0).kind == Tok::Word &&
           (peek(1).kind == Tok::Open || (isName(peek(1)) && peek(2).kind == Tok::Open));
  }

  void skipBraces() {  // at "{"
    int depth = 0;
    while (true) {
      const Token t = take();
      if (t.kind == Tok::End) throw Failure{"the file ends inside a data object"};
      if (t.kind == Tok::Open) ++depth;
      if (t.kind == Tok::Close && --depth == 0) return;
    }
  }

  void skipTemplate() {
    while (peek(0).kind != Tok::Open) {
      if (take().kind == Tok::End) throw Failure{"the file ends inside a template"};
    }
    skipBraces();
  }

  Object object(int depth) {
    if (depth > kMaxDepth) throw Failure{"data objects are nested too deeply"};
    Object o;
    o.type = text(take());
    if (peek(0).kind != Tok::Open) o.name = text(take());
    take();  // "{"
    while (true) {
      const Token& t = peek(0);
      switch (t.kind) {
        case Tok::End:
          throw Failure{"the file ends inside " + o.type};
        case Tok::Close:
          take();
          return o;
        case Tok::Open: {  // a reference: { name [guid] }
          take();
          Object r;
          r.reference = true;
          while (peek(0).kind != Tok::Close) {
            const Token n = take();
            if (n.kind == Tok::End) throw Failure{"the file ends inside a reference"};
            if (r.name.empty() && isName(n)) r.name = text(n);
          }
          take();
          o.children.push_back(std::move(r));
          break;
        }
        case Tok::Word:
          if (isObjectHead()) {
            o.children.push_back(object(depth + 1));
          } else {
            // Text floats that are not digits ("nan", "inf") still take a place.
            const Token w = take();
            ++o.strays;
            if (w.length > 0 && s_[w.begin] != '<') o.numbers.push_back(Number{});
          }
          break;
        case Tok::Template:
          skipTemplate();
          break;
        case Tok::String:
          o.strings.push_back(text(take()));
          break;
        case Tok::Stray:
          ++o.strays;
          take();
          break;
        case Tok::Number:
          o.numbers.push_back(take().number);
          break;
      }
    }
  }

  const std::string& s_;
  Lexer& lexer_;
  std::deque<Token> ahead_;
};

// --- the checked file, written again ----------------------------------------------

// Reads one object's numbers in order.
class Cursor {
 public:
  explicit Cursor(const Object& o) : o_(o) {}

  std::size_t left() const { return o_.numbers.size() - at_; }

  const Number& take(const char* what) {
    if (at_ >= o_.numbers.size()) throw Failure{o_.type + " ends before its " + what};
    return o_.numbers[at_++];
  }
  std::uint32_t integer(const char* what) {
    const Number& n = take(what);
    if (!n.integer) throw Failure{o_.type + " has a fraction where its " + what + " should be"};
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(n.value));
  }
  // A count of items of `each` numbers that must all be in the object.
  std::uint32_t count(const char* what, std::size_t each) {
    const std::uint32_t n = integer(what);
    if (n > left() / each) throw Failure{o_.type + " counts more " + what + " than it holds"};
    return n;
  }
  std::uint32_t index(const char* what, std::uint32_t size) {
    const std::uint32_t n = integer(what);
    if (n >= size) throw Failure{o_.type + " refers to " + what + " " + std::to_string(n) + " of " + std::to_string(size)};
    return n;
  }
  float real(const char* what) { return static_cast<float>(take(what).real); }

 private:
  const Object& o_;
  std::size_t at_ = 0;
};

// Names become single tokens of Assimp's text reader, cut to what its name
// buffers hold. Every name (frames, references, skin bones) goes through here,
// so names that matched still match.
std::string safeName(const std::string& name) {
  std::string s = name.substr(0, kMaxName);
  for (char& c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x21 || u == 0x7f || c == ';' || c == ',' || c == '{' || c == '}' || c == '"' || c == '#' || c == '/')
      c = '_';
  }
  return s;
}

// The text Assimp reads: every number followed by one ';', which each of its
// number reads takes, and the extra separators its reader wants spelled out.
class Writer {
 public:
  std::string out;

  void open(const char* type, const std::string& name = {}) {
    out += type;
    if (!name.empty()) {
      out += ' ';
      out += safeName(name);
    }
    out += " {\n";
  }
  void close() { out += "}\n"; }
  void integer(std::uint32_t v) {
    out += std::to_string(v);
    out += ';';
  }
  // Nine significant digits, as printf's "%.9g" writes them (which to_chars
  // with a precision matches by definition, at a fraction of the cost).
  void real(float v) {
    char b[32];
    const auto end = std::to_chars(b, b + sizeof b - 1, v, std::chars_format::general, 9).ptr;
    *end = ';';
    out.append(b, end + 1);
  }
  void separator() { out += ';'; }
  void line() { out += '\n'; }
  void string(const std::string& s) {
    out += '"';
    for (char c : s) out += c == '"' ? '_' : c;
    out += "\";\n";
  }
  void reference(const std::string& name) { out += "{ " + safeName(name) + " }\n"; }
};

class Converter {
 public:
  explicit Converter(Facts& facts) : facts_(facts) {}

  std::string file(const std::vector<Object>& objects) {
    w_.out = "xof 0303txt 0032\n";
    for (const Object& o : objects) {
      if (o.type == "Frame") frame(o);
      else if (o.type == "Mesh") mesh(o);
      else if (o.type == "Material") material(o);
      else if (o.type == "AnimationSet") animationSet(o);
      // Anything else Assimp would skip: left out.
    }
    return std::move(w_.out);
  }

 private:
  void frame(const Object& o) {
    w_.open("Frame", o.name);
    for (const Object& child : o.children) {
      if (child.type == "FrameTransformMatrix") matrix(child);
      else if (child.type == "Mesh") mesh(child);
      else if (child.type == "Frame") frame(child);
    }
    w_.close();
  }

  void matrix(const Object& o) {
    Cursor c(o);
    w_.open("FrameTransformMatrix");
    reals(c, 16, "matrix");
    w_.separator();
    w_.line();
    w_.close();
  }

  void reals(Cursor& c, std::size_t n, const char* what) {
    for (std::size_t k = 0; k < n; ++k) w_.real(c.real(what));
  }

  // Face count, then per face its corner count and corners.
  std::uint32_t faces(Cursor& c, std::uint32_t vertices, const char* what, bool vertexFaces) {
    const std::uint32_t n = c.count("faces", 1);
    w_.integer(n);
    w_.line();
    for (std::uint32_t f = 0; f < n; ++f) {
      const std::uint32_t corners = c.count("face corners", 1);
      // Assimp's triangulation stops the program on a face without corners.
      if (corners == 0 && vertexFaces) throw Failure{"a mesh has a face without corners"};
      w_.integer(corners);
      for (std::uint32_t k = 0; k < corners; ++k) w_.integer(c.index(what, vertices));
      w_.line();
    }
    return n;
  }

  void mesh(const Object& o) {
    Cursor c(o);
    w_.open("Mesh", o.name);
    const std::uint32_t vertices = c.count("vertices", 3);
    w_.integer(vertices);
    w_.line();
    reals(c, 3 * static_cast<std::size_t>(vertices), "vertices");
    w_.line();
    const std::uint32_t faceCount = faces(c, vertices, "vertex", true);
    // Assimp adds up repeated normals and material lists as if they were one,
    // against one face list: only the first of each is kept.
    bool normals = false, coordinates = false, materials = false;
    for (const Object& child : o.children) {
      Cursor d(child);
      if (child.type == "MeshNormals" && !normals) {
        normals = true;
        w_.open("MeshNormals");
        const std::uint32_t n = d.count("normals", 3);
        w_.integer(n);
        reals(d, 3 * static_cast<std::size_t>(n), "normals");
        w_.line();
        if (faces(d, n, "normal", false) != faceCount) throw Failure{"a mesh's normals have another number of faces"};
        w_.close();
      } else if (child.type == "MeshTextureCoords" && !coordinates) {
        coordinates = true;
        const std::uint32_t n = d.count("texture coordinates", 2);
        if (n != vertices) throw Failure{"a mesh has another number of texture coordinates than vertices"};
        w_.open("MeshTextureCoords");
        w_.integer(n);
        reals(d, 2 * static_cast<std::size_t>(n), "texture coordinates");
        w_.line();
        w_.close();
      } else if (child.type == "MeshMaterialList" && !materials) {
        materials = true;
        materialList(child, faceCount);
      } else if (child.type == "SkinWeights") {
        skinWeights(child, vertices);
      }
    }
    w_.close();
  }

  void materialList(const Object& o, std::uint32_t faceCount) {
    Cursor d(o);
    w_.open("MeshMaterialList");
    w_.integer(d.integer("material count"));
    const std::uint32_t n = d.count("face materials", 1);
    // One index for all faces, or one per face: Assimp reads past the faces otherwise.
    if (n != faceCount && !(n == 1 && faceCount > 0))
      throw Failure{"a mesh's material list has " + std::to_string(n) + " face materials for " +
                    std::to_string(faceCount) + " faces"};
    w_.integer(n);
    for (std::uint32_t k = 0; k < n; ++k) w_.integer(d.integer("face material"));
    w_.line();
    std::size_t written = 0;
    for (const Object& m : o.children) {
      if (m.reference && !m.name.empty()) {
        w_.reference(m.name);
        ++written;
      } else if (m.type == "Material") {
        material(m);
        ++written;
      }
    }
    if (n > 0 && written == 0) throw Failure{"a mesh's material list names no material"};
    w_.close();
  }

  void material(const Object& o) {
    Cursor c(o);
    w_.open("Material", o.name);
    reals(c, 4, "colours");
    w_.separator();
    reals(c, 1, "colours");
    reals(c, 3, "colours");
    w_.separator();
    reals(c, 3, "colours");
    w_.separator();
    w_.line();
    for (const Object& t : o.children) {
      const bool texture = t.type == "TextureFilename" || t.type == "TextureFileName";
      const bool normals = t.type == "NormalmapFilename" || t.type == "NormalmapFileName";
      if ((texture || normals) && !t.strings.empty()) {
        w_.open(t.type.c_str());
        w_.string(t.strings.front());
        w_.close();
      }
    }
    w_.close();
  }

  void skinWeights(const Object& o, std::uint32_t vertices) {
    std::string frame;
    if (!o.strings.empty()) frame = o.strings.front();
    for (const Object& r : o.children)
      if (frame.empty() && r.reference) frame = r.name;
    if (frame.empty()) throw Failure{"skin weights name no frame"};
    Cursor d(o);
    w_.open("SkinWeights");
    w_.string(safeName(frame));
    const std::uint32_t n = d.count("skin weights", 2);
    w_.integer(n);
    for (std::uint32_t k = 0; k < n; ++k) w_.integer(d.index("vertex", vertices));
    w_.line();
    reals(d, n, "skin weights");
    w_.line();
    reals(d, 16, "offset matrix");
    w_.separator();
    w_.line();
    w_.close();
  }

  void animationSet(const Object& set) {
    std::vector<ChannelKeys> channels;
    w_.open("AnimationSet", set.name);
    for (const Object& a : set.children) {
      if (a.type != "Animation") continue;
      ChannelKeys ch;
      for (const Object& r : a.children)
        if (r.reference && !r.name.empty()) {
          ch.frame = safeName(r.name);
          break;
        }
      w_.open("Animation");
      if (!ch.frame.empty()) w_.reference(ch.frame);
      for (const Object& key : a.children) {
        if (key.type != "AnimationKey") continue;
        Cursor c(key);
        w_.open("AnimationKey");
        const std::uint32_t type = c.integer("key type");
        const std::uint32_t n = c.count("keys", 2);
        w_.integer(type);
        w_.integer(n);
        w_.line();
        for (std::uint32_t k = 0; k < n; ++k) {
          w_.integer(c.integer("key time"));
          const std::uint32_t values = c.count("key values", 1);
          w_.integer(values);
          reals(c, values, "key values");
          // After the values Assimp takes one more separator (a vector's own,
          // or a semicolon), then the one between keys.
          w_.separator();
          w_.separator();
          w_.line();
        }
        w_.close();
        if (type == 0) ch.rotation = true;
        if (type == 3 || type == 4) ch.matrix = true;
      }
      w_.close();
      channels.push_back(ch);
    }
    w_.close();
    if (!channels.empty()) facts_.animationSets.push_back(std::move(channels));
  }

  Facts& facts_;
  Writer w_;
};

// MSZIP: after the header a 6-byte preamble, then blocks of a 16-bit length,
// "CK" and that many bytes of raw deflate data, each inflating to at most
// one block with the block before as its dictionary.
std::string inflateBody(const std::string& bytes) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw Failure{"cannot inflate the file"};
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  std::string out;
  std::size_t at = 16 + 6;
  while (at + 4 <= bytes.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const std::size_t length = p[0] | (p[1] << 8);
    if (p[2] != 'C' || p[3] != 'K') throw Failure{"a compressed block has no MSZIP signature"};
    at += 4;
    if (length > bytes.size() - at) throw Failure{"a compressed block runs past the end of the file"};
    if (out.size() + kMszipBlock > kMaxInflated) throw Failure{"the file inflates to more than 64 MiB"};
    const std::size_t before = out.size();
    out.resize(before + kMszipBlock);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    z.avail_in = static_cast<uInt>(length);
    z.next_out = reinterpret_cast<Bytef*>(&out[before]);
    z.avail_out = static_cast<uInt>(kMszipBlock);
    const int result = inflate(&z, Z_SYNC_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) throw Failure{"a compressed block is damaged"};
    out.resize(before + kMszipBlock - z.avail_out);
    inflateReset(&z);
    inflateSetDictionary(&z, reinterpret_cast<const Bytef*>(out.data() + before), static_cast<uInt>(out.size() - before));
    at += length;
  }
  return out;
}

}  // namespace

bool checkXFile(std::string& bytes, Facts& facts, std::string& error) {
  facts = Facts{};
  if (bytes.size() < 16 || bytes.compare(0, 4, "xof ") != 0) {
    error = "not a DirectX .x file";
    return false;
  }
  const std::string format = bytes.substr(8, 4), floats = bytes.substr(12, 4);
  if (format != "txt " && format != "bin " && format != "tzip" && format != "bzip") {
    error = "unknown .x format \"" + format + "\"";
    return false;
  }
  if (floats != "0032" && floats != "0064") {
    error = "unknown .x float size \"" + floats + "\"";
    return false;
  }
  const bool text = format == "txt " || format == "tzip";
  try {
    std::string body;
    const std::string* whole = &bytes;
    if (format == "tzip" || format == "bzip") {
      // The lexers start after a 16-byte header (text: after its line).
      body = bytes.substr(0, 16) + (text ? "\n" : "") + inflateBody(bytes);
      whole = &body;
    }
    std::vector<Object> objects;
    if (text) {
      TextLexer lexer(*whole);
      objects = Parser<TextLexer>(*whole, lexer).file();
    } else {
      BinaryLexer lexer(*whole, floats == "0064" ? 8 : 4);
      objects = Parser<BinaryLexer>(*whole, lexer).file();
    }
    std::string checked = Converter(facts).file(objects);
    bytes.swap(checked);
  } catch (const Failure& f) {
    facts = Facts{};
    error = f.why;
    return false;
  }
  return true;
}

}  // namespace rt::xfile

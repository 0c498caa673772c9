#include "runtime/scene/xfile_check.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>

namespace rt::xfile {

namespace {

// Deeper nesting than any real frame hierarchy; Assimp's reader recurses per
// level and would run out of stack on a file made of nothing but braces.
constexpr int kMaxDepth = 256;

struct Number {
  std::int64_t value = 0;          // whole numbers only (counts and indices); 0 for fractions
  bool integer = false;            // written as a whole number (text) or an integer token (binary)
  bool commaDigitFollows = false;  // text: ",<digit>" right after it
  std::size_t end = 0;             // text: offset just past the literal
};

enum class Tok { End, Open, Close, Word, Template, String, Number, Stray };

struct Token {
  Tok kind = Tok::End;
  std::size_t begin = 0, length = 0;  // Word, String: the characters in the buffer
  Number number;
};

struct Object {
  std::string type, name;
  std::vector<Number> numbers;
  std::size_t strings = 0;
  std::size_t strays = 0;  // words that are neither objects nor numbers
  std::vector<std::string> references;
  std::vector<Object> children;
};

struct Failure {
  std::string why;
};

// --- tokens ------------------------------------------------------------------------

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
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
    const char* digits = first + (first[0] == '+');
    const auto parsed = std::from_chars(digits, last, t.number.value);
    t.number.integer = parsed.ec == std::errc() && parsed.ptr == last;
    if (!t.number.integer) t.number.value = 0;
    t.number.end = i_;
    t.number.commaDigitFollows = i_ + 1 < s.size() && s[i_] == ',' && isDigit(s[i_ + 1]);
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
      if (listOfIntegers_) t.number.value = readU32(s_, i_);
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
          std::string name;
          while (peek(0).kind != Tok::Close) {
            const Token r = take();
            if (r.kind == Tok::End) throw Failure{"the file ends inside a reference"};
            if (name.empty() && isName(r)) name = text(r);
          }
          take();
          o.references.push_back(name);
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
          ++o.strings;
          take();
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

// --- what Assimp relies on ---------------------------------------------------------

// Reads one object's numbers in order, the way Assimp's reader will.
class Cursor {
 public:
  Cursor(const Object& o, std::vector<std::size_t>& fixups) : o_(o), fixups_(fixups) {}

  std::size_t left() const { return o_.numbers.size() - at_; }

  const Number& take(const char* what) {
    if (at_ >= o_.numbers.size()) throw Failure{o_.type + " ends before its " + what};
    return o_.numbers[at_++];
  }
  const Number& last() const { return o_.numbers[at_ - 1]; }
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
  void floats(std::size_t n, const char* what) {
    for (std::size_t k = 0; k < n; ++k) {
      const Number& f = take(what);
      if (f.integer && f.commaDigitFollows) fixups_.push_back(f.end);
    }
  }

 private:
  const Object& o_;
  std::vector<std::size_t>& fixups_;
  std::size_t at_ = 0;
};

class Checker {
 public:
  // `text`: the file when it is a text file (nullptr for binary).
  Checker(Facts& facts, std::vector<std::size_t>& fixups, const std::string* text)
      : facts_(facts), fixups_(fixups), text_(text) {}

  void topLevel(const std::vector<Object>& objects) {
    for (const Object& o : objects) {
      if (o.type == "AnimationSet") animationSet(o);
      else any(o);
    }
  }

 private:
  void any(const Object& o) {
    if (o.type == "Mesh") return mesh(o);
    if (o.type == "Material") return material(o);
    if (o.type == "FrameTransformMatrix") {
      Cursor c(o, fixups_);
      return c.floats(16, "matrix");
    }
    for (const Object& child : o.children) any(child);
  }

  void material(const Object& o) {
    Cursor c(o, fixups_);
    c.floats(11, "colours");
  }

  void faces(Cursor& c, std::uint32_t vertices, const char* what) {
    const std::uint32_t n = c.count("faces", 1);
    for (std::uint32_t f = 0; f < n; ++f) {
      const std::uint32_t corners = c.count("face corners", 1);
      for (std::uint32_t k = 0; k < corners; ++k) c.index(what, vertices);
    }
  }

  void mesh(const Object& o) {
    Cursor c(o, fixups_);
    const std::uint32_t vertices = c.count("vertices", 3);
    c.floats(3 * static_cast<std::size_t>(vertices), "vertices");
    faces(c, vertices, "vertex");
    for (const Object& child : o.children) {
      Cursor d(child, fixups_);
      if (child.type == "MeshNormals") {
        const std::uint32_t normals = d.count("normals", 3);
        d.floats(3 * static_cast<std::size_t>(normals), "normals");
        faces(d, normals, "normal");
      } else if (child.type == "MeshTextureCoords") {
        d.floats(2 * static_cast<std::size_t>(d.count("texture coordinates", 2)), "texture coordinates");
      } else if (child.type == "MeshVertexColors") {
        const std::uint32_t n = d.count("vertex colours", 5);
        for (std::uint32_t k = 0; k < n; ++k) {
          d.integer("vertex colour index");
          d.floats(4, "vertex colours");
        }
      } else if (child.type == "MeshMaterialList") {
        d.integer("material count");
        const std::uint32_t n = d.count("face materials", 1);
        for (std::uint32_t k = 0; k < n; ++k) d.integer("face material");
        // Assimp takes anything more for the name of an unknown object and
        // skips the block after it, which may be the list's only material.
        if (d.left() > 0 || child.strings > 0 || child.strays > 0 || (text_ && n > 0 && commaAfterList(d.last().end)))
          throw Failure{"a mesh's material list has stray values"};
        std::size_t materials = child.references.size();
        for (const Object& m : child.children)
          if (m.type == "Material") {
            material(m);
            ++materials;
          }
        if (n > 0 && materials == 0) throw Failure{"a mesh's material list names no material"};
      } else if (child.type == "SkinWeights") {
        if (child.strings == 0 && child.references.empty()) throw Failure{"skin weights name no frame"};
        const std::uint32_t n = d.count("skin weights", 2);
        for (std::uint32_t k = 0; k < n; ++k) d.index("vertex", vertices);
        d.floats(n, "skin weights");
        d.floats(16, "offset matrix");
      }
    }
  }

  // After a material list's last index Assimp reads one separator, then one
  // more ';' if it follows at once; a ',' before the first material then
  // counts as an unknown object and swallows that material.
  bool commaAfterList(std::size_t at) const {
    const std::string& s = *text_;
    auto skipSpace = [&] {
      while (at < s.size()) {
        if (isSpace(s[at])) ++at;
        else if (s[at] == '#' || (s[at] == '/' && at + 1 < s.size() && s[at + 1] == '/'))
          while (at < s.size() && s[at] != '\n' && s[at] != '\r') ++at;
        else break;
      }
    };
    skipSpace();
    if (at >= s.size() || (s[at] != ';' && s[at] != ',')) return false;  // Assimp refuses the file itself
    ++at;
    if (at < s.size() && s[at] == ';') ++at;
    for (skipSpace(); at < s.size() && s[at] == ';'; skipSpace()) ++at;
    return at < s.size() && s[at] == ',';
  }

  void animationSet(const Object& set) {
    std::vector<ChannelKeys> channels;
    for (const Object& a : set.children) {
      if (a.type != "Animation") continue;
      ChannelKeys ch;
      if (!a.references.empty()) ch.frame = a.references.front();
      for (const Object& key : a.children) {
        if (key.type != "AnimationKey") continue;
        Cursor c(key, fixups_);
        const std::uint32_t type = c.integer("key type");
        const std::uint32_t n = c.count("keys", 2);
        for (std::uint32_t k = 0; k < n; ++k) {
          c.integer("key time");
          c.floats(c.count("key values", 1), "key values");
        }
        if (type == 0) ch.rotation = true;
        if (type == 3 || type == 4) ch.matrix = true;
      }
      channels.push_back(ch);
    }
    if (!channels.empty()) facts_.animationSets.push_back(std::move(channels));
  }

  Facts& facts_;
  std::vector<std::size_t>& fixups_;
  const std::string* text_;
};

}  // namespace

bool checkXFile(std::string& bytes, Facts& facts, std::string& error) {
  facts = Facts{};
  if (bytes.size() < 16 || bytes.compare(0, 4, "xof ") != 0) {
    error = "not a DirectX .x file";
    return false;
  }
  const std::string format = bytes.substr(8, 4), floats = bytes.substr(12, 4);
  if (format == "tzip" || format == "bzip") return true;
  if (format != "txt " && format != "bin ") {
    error = "unknown .x format \"" + format + "\"";
    return false;
  }
  if (floats != "0032" && floats != "0064") {
    error = "unknown .x float size \"" + floats + "\"";
    return false;
  }
  const bool text = format == "txt ";
  try {
    std::vector<std::size_t> fixups;
    Checker checker(facts, fixups, text ? &bytes : nullptr);
    if (text) {
      TextLexer lexer(bytes);
      checker.topLevel(Parser<TextLexer>(bytes, lexer).file());
    } else {
      BinaryLexer lexer(bytes, floats == "0064" ? 8 : 4);
      checker.topLevel(Parser<BinaryLexer>(bytes, lexer).file());
    }
    if (text && !fixups.empty()) {
      std::sort(fixups.begin(), fixups.end());
      std::string patched;
      patched.reserve(bytes.size() + 2 * fixups.size());
      std::size_t from = 0;
      for (std::size_t at : fixups) {
        patched.append(bytes, from, at - from);
        patched += ".0";
        from = at;
      }
      patched.append(bytes, from, std::string::npos);
      bytes.swap(patched);
    }
  } catch (const Failure& f) {
    facts = Facts{};
    error = f.why;
    return false;
  }
  facts.checked = true;
  return true;
}

}  // namespace rt::xfile

#include "runtime/scene/xfile_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace rt::xfile {

namespace {

// Deeper nesting than any real frame hierarchy; Assimp's reader recurses per
// level and would run out of stack on a file made of nothing but braces.
constexpr int kMaxDepth = 256;

struct Number {
  double value = 0;
  bool integer = false;            // written as a whole number (text) or an integer token (binary)
  std::size_t end = 0;             // text: offset just past the literal
  bool commaDigitFollows = false;  // text: ",<digit>" right after it
};

enum class Tok { Open, Close, Word, String, Number };

struct Token {
  explicit Token(Tok k, std::size_t b = 0, std::size_t l = 0) : kind(k), begin(b), length(l) {}
  Tok kind;
  std::size_t begin, length;  // Word, String: the characters in the buffer
  Number number;
};

struct Object {
  std::string type, name;
  std::vector<Number> numbers;
  std::size_t strings = 0;
  std::vector<std::string> references;
  std::vector<Object> children;
};

struct Failure {
  std::string why;
};

// --- tokens ------------------------------------------------------------------------

bool isDelimiter(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',' || c == '{' || c == '}' || c == '"';
}

void lexText(const std::string& s, std::vector<Token>& out) {
  std::size_t i = 16;
  while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ';' || c == ',') {
      ++i;
    } else if (c == '#' || (c == '/' && i + 1 < s.size() && s[i + 1] == '/')) {
      while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
    } else if (c == '{' || c == '}') {
      out.push_back(Token(c == '{' ? Tok::Open : Tok::Close));
      ++i;
    } else if (c == '"') {
      const std::size_t close = s.find('"', i + 1);
      if (close == std::string::npos) throw Failure{"a string is not closed"};
      out.push_back(Token(Tok::String, i + 1, close - i - 1));
      i = close + 1;
    } else {
      const std::size_t begin = i;
      while (i < s.size() && !isDelimiter(s[i])) ++i;
      const std::string text = s.substr(begin, i - begin);
      const char first = text[0];
      const bool numeric = std::isdigit(static_cast<unsigned char>(first)) ||
                           ((first == '-' || first == '+' || first == '.') && text.size() > 1 &&
                            (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.'));
      if (!numeric) {
        out.push_back(Token(Tok::Word, begin, i - begin));
        continue;
      }
      Token t(Tok::Number);
      t.number.value = std::strtod(text.c_str(), nullptr);
      t.number.integer = text.find_first_not_of("+-0123456789") == std::string::npos;
      t.number.end = i;
      t.number.commaDigitFollows =
          i + 1 < s.size() && s[i] == ',' && std::isdigit(static_cast<unsigned char>(s[i + 1]));
      out.push_back(t);
    }
  }
}

std::uint32_t readU32(const std::string& s, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void lexBinary(const std::string& s, std::size_t floatSize, std::vector<Token>& out) {
  std::size_t i = 16;
  auto need = [&](std::size_t n) {
    if (s.size() - i < n) throw Failure{"the file ends inside a token"};
  };
  while (s.size() - i >= 2) {
    const unsigned tok = static_cast<unsigned char>(s[i]) | (static_cast<unsigned char>(s[i + 1]) << 8);
    i += 2;
    switch (tok) {
      case 1:    // name
      case 2: {  // string, followed by its terminating separator token
        need(4);
        const std::size_t n = readU32(s, i);
        i += 4;
        need(n);
        out.push_back(Token(tok == 1 ? Tok::Word : Tok::String, i, n));
        i += n;
        if (tok == 2) {
          need(2);
          i += 2;
        }
        break;
      }
      case 3: {  // integer
        need(4);
        Token t(Tok::Number);
        t.number.value = readU32(s, i);
        t.number.integer = true;
        out.push_back(t);
        i += 4;
        break;
      }
      case 5:  // GUID
        need(16);
        i += 16;
        break;
      case 6:    // integer list
      case 7: {  // float list
        need(4);
        const std::size_t n = readU32(s, i);
        i += 4;
        const std::size_t size = tok == 6 ? 4 : floatSize;
        if (n > (s.size() - i) / size) throw Failure{"a number list runs past the end of the file"};
        for (std::size_t k = 0; k < n; ++k, i += size) {
          Token t(Tok::Number);
          if (tok == 6) {
            t.number.value = readU32(s, i);
            t.number.integer = true;
          } else if (size == 4) {
            float f;
            std::memcpy(&f, s.data() + i, 4);
            t.number.value = f;
          } else {
            std::memcpy(&t.number.value, s.data() + i, 8);
          }
          out.push_back(t);
        }
        break;
      }
      case 0x0a:
        out.push_back(Token(Tok::Open));
        break;
      case 0x0b:
        out.push_back(Token(Tok::Close));
        break;
      case 0x1f:  // "template" (a word without characters in the buffer; see Parser::text)
        out.push_back(Token(Tok::Word, std::string::npos, 0));
        break;
      default:
        // Punctuation and the type keywords of template definitions.
        if ((tok >= 0x0c && tok <= 0x14) || (tok >= 0x28 && tok <= 0x34)) break;
        throw Failure{"unknown binary token " + std::to_string(tok)};
    }
  }
}

// --- objects -----------------------------------------------------------------------

class Parser {
 public:
  Parser(const std::string& s, const std::vector<Token>& t) : s_(s), t_(t) {}

  std::vector<Object> file() {
    std::vector<Object> top;
    while (i_ < t_.size()) {
      if (isTemplate(i_)) {
        skipTemplate();
      } else if (isObjectHead(i_)) {
        top.push_back(object(1));
      } else if (t_[i_].kind == Tok::Open) {
        skipBraces();
      } else {
        ++i_;  // stray tokens between objects
      }
    }
    return top;
  }

 private:
  std::string text(const Token& t) const {
    return t.begin == std::string::npos ? std::string("template") : s_.substr(t.begin, t.length);
  }
  bool isTemplate(std::size_t i) const { return t_[i].kind == Tok::Word && text(t_[i]) == "template"; }
  bool isName(std::size_t i) const {
    return i < t_.size() && (t_[i].kind == Tok::Word || t_[i].kind == Tok::Number);
  }
  bool isOpen(std::size_t i) const { return i < t_.size() && t_[i].kind == Tok::Open; }
  // "Type {" or "Type name {".
  bool isObjectHead(std::size_t i) const {
    return t_[i].kind == Tok::Word && (isOpen(i + 1) || (isName(i + 1) && isOpen(i + 2)));
  }

  void skipBraces() {  // at "{"
    int depth = 0;
    for (; i_ < t_.size(); ++i_) {
      if (t_[i_].kind == Tok::Open) ++depth;
      if (t_[i_].kind == Tok::Close && --depth == 0) {
        ++i_;
        return;
      }
    }
    throw Failure{"the file ends inside a data object"};
  }

  void skipTemplate() {
    while (i_ < t_.size() && t_[i_].kind != Tok::Open) ++i_;
    if (i_ == t_.size()) throw Failure{"the file ends inside a template"};
    skipBraces();
  }

  Object object(int depth) {
    if (depth > kMaxDepth) throw Failure{"data objects are nested too deeply"};
    Object o;
    o.type = text(t_[i_++]);
    if (!isOpen(i_)) o.name = text(t_[i_++]);
    ++i_;  // "{"
    while (true) {
      if (i_ >= t_.size()) throw Failure{"the file ends inside " + o.type};
      const Token& t = t_[i_];
      switch (t.kind) {
        case Tok::Close:
          ++i_;
          return o;
        case Tok::Open: {  // a reference: { name [guid] }
          ++i_;
          std::string name;
          while (i_ < t_.size() && t_[i_].kind != Tok::Close) {
            if (name.empty() && isName(i_)) name = text(t_[i_]);
            ++i_;
          }
          if (i_ >= t_.size()) throw Failure{"the file ends inside a reference"};
          ++i_;
          o.references.push_back(name);
          break;
        }
        case Tok::Word:
          if (isObjectHead(i_)) {
            o.children.push_back(object(depth + 1));
          } else {
            // Text floats that are not digits ("nan", "inf") still take a place.
            const std::string w = text(t);
            if (!w.empty() && w[0] != '<') o.numbers.push_back(Number{});
            ++i_;
          }
          break;
        case Tok::String:
          ++o.strings;
          ++i_;
          break;
        case Tok::Number:
          o.numbers.push_back(t.number);
          ++i_;
          break;
      }
    }
  }

  const std::string& s_;
  const std::vector<Token>& t_;
  std::size_t i_ = 0;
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
  Checker(Facts& facts, std::vector<std::size_t>& fixups) : facts_(facts), fixups_(fixups) {}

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
    std::vector<Token> tokens;
    if (text) lexText(bytes, tokens);
    else lexBinary(bytes, floats == "0064" ? 8 : 4, tokens);
    std::vector<std::size_t> fixups;
    Checker(facts, fixups).topLevel(Parser(bytes, tokens).file());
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

// File readers: small files built in memory, decoded and checked; then the
// same files damaged in many ways, which must fail cleanly or decode to a
// consistent result (this runs under the sanitizers in the asan build).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <unistd.h>

#include "runtime/media/media.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace media = rt::media;
using Bytes = std::vector<std::uint8_t>;

namespace {

// ---- byte builders -------------------------------------------------------

void put16(Bytes& b, std::uint32_t v) {
  // Low byte first, the order that WAV, DDS and BMP files use for their numbers. Bits above the
  // low 16 are dropped, so 0x1007 becomes 07 10.
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
// Two put16 calls, low half first, keep the result little-endian whatever the host: 0x00020000
// gives 00 00 02 00.
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a tag must be at least four long. That is
// why the WAV id "fmt " carries its trailing space.
void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Steps of 7 modulo 256. As 7 is odd, 256 bytes in a row all differ, so data taken from a wrong
// offset shows up in a comparison. With start 3 the bytes run 3, 10, 17 and so on; after 256 bytes
// the pattern repeats.
Bytes sequence(std::size_t n, std::uint8_t start = 0) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(start + i * 7);
  return b;
}

// WAV: chunks are (id, body); a chunk may claim a size other than its body's.
struct Chunk {
  // Exactly four characters count; putTag reads that many without checking.
  const char* id;
  Bytes body;
  // When set, this goes into the chunk header in place of the body's length. The body itself is
  // still written whole, which is how the tests make chunks that promise more than they hold.
  std::optional<std::uint32_t> claimedSize = {};
  // Matters for odd bodies only: false leaves out the zero byte that brings the chunk to an even
  // length.
  bool pad = true;
};

// Chunks are written in the order given and nothing is added or checked, so a caller can leave out
// "fmt ", put "data" first or add unknown chunks.
Bytes riffWave(const std::vector<Chunk>& chunks) {
  Bytes b;
  putTag(b, "RIFF");
  put32(b, 0);  // patched below
  putTag(b, "WAVE");
  for (const Chunk& c : chunks) {
    putTag(b, c.id);
    put32(b, c.claimedSize.value_or(std::uint32_t(c.body.size())));
    append(b, c.body);
    // The pad follows the body's real length, not the claimed one. It is not counted in the
    // chunk's own size but does count towards the RIFF size.
    if (c.pad && c.body.size() % 2 == 1) b.push_back(0);
  }
  // The RIFF size leaves out its own eight bytes (tag and size), so it can be filled in only after
  // the last chunk is written. It covers the bytes really present, even when a chunk claims
  // another size. The memcpy stores host order, which fits the format on a little-endian machine.
  const std::uint32_t riffSize = std::uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riffSize, 4);
  return b;
}

// The plain 16-byte body. Byte rate and frame size are derived: 2 channels at 44100 Hz with 16
// bits give 176400 and 4. The product is unsigned and may wrap, so a rate of 0x80000000 with 16
// bits gives a byte rate of 0. Tag 1 is PCM; the rejection tests pass others.
Bytes fmtBody(int channels, std::uint32_t rate, int bits, std::uint16_t tag = 1) {
  Bytes b;
  put16(b, tag);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * bits / 8);
  put16(b, channels * bits / 8);
  put16(b, bits);
  return b;
}

// Adds 24 bytes to the plain body, 40 in all. The outer tag 0xfffe says only that the real format
// lies further on, in the first two bytes of the 16-byte sub-format id, so a reader has to look
// there to tell PCM from float.
Bytes fmtExtensible(int channels, std::uint32_t rate, int bits, std::uint16_t subformat = 1) {
  Bytes b = fmtBody(channels, rate, bits, 0xfffe);
  // Counts what follows this field: 2 for the valid bits, 4 for the speaker mask and 16 for the
  // sub-format id.
  put16(b, 22);           // extension size
  put16(b, bits);         // valid bits
  put32(b, channels == 1 ? 0x4 : 0x3);
  put16(b, subformat);
  const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};
  b.insert(b.end(), tail, tail + 14);
  return b;
}

// DDS header fields the tests vary.
struct Dds {
  // The defaults describe one 4x4 DXT1 block, so ddsFile({}, ...) with 8 data bytes is a complete
  // file and a case needs to name only what it changes.
  std::uint32_t width = 4, height = 4;
  std::uint32_t flags = 0x1007;  // caps, height, width, pixel format
  // Any value above 0 also makes ddsFile set the header flag that says the count is valid.
  std::uint32_t mips = 0;
  std::uint32_t pixelFlags = 0x4;  // four-cc
  // Written only while pixelFlags has the 0x4 bit; otherwise the field is zero.
  const char* fourCC = "DXT1";
  // Bits per pixel and the channel masks, used by uncompressed files.
  std::uint32_t bits = 0, r = 0, g = 0, b = 0, a = 0;
  std::uint32_t caps2 = 0;
  // Leaves out the four magic bytes, so a correct header ends at byte 128.
  std::uint32_t headerSize = 124;
  // The five words of the extra header, in order: format, dimension, misc flags, array size, more
  // flags. The cube case sets the third and the array case the fourth.
  std::optional<std::array<std::uint32_t, 5>> dx10 = {};
};

// Data begins at byte 128, or at 148 when dx10 is set. Its length is never compared with the
// header, so a case may supply too little on purpose.
Bytes ddsFile(const Dds& d, const Bytes& data) {
  Bytes b;
  putTag(b, "DDS ");
  put32(b, d.headerSize);
  put32(b, d.mips > 0 ? d.flags | 0x20000 : d.flags);
  // Height comes before width in this header, the reverse of BMP.
  put32(b, d.height);
  put32(b, d.width);
  put32(b, 0);  // pitch
  put32(b, 0);  // depth
  put32(b, d.mips);
  for (int i = 0; i < 11; ++i) put32(b, 0);
  // Size of the pixel format block, which is the eight words from this one to the alpha mask.
  put32(b, 32);
  put32(b, d.pixelFlags);
  // Four bytes are written either way, so the fields after them keep their offsets.
  if ((d.pixelFlags & 0x4) != 0) putTag(b, d.fourCC);
  else put32(b, 0);
  put32(b, d.bits);
  put32(b, d.r);
  put32(b, d.g);
  put32(b, d.b);
  put32(b, d.a);
  put32(b, 0x1000);  // caps: texture
  put32(b, d.caps2);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  // Depends on the optional alone, not on the four-cc. A file can therefore say "DX10" and lack
  // the extra header, as the "DX10 header cut short" case does with 12 bytes where 20 are needed.
  if (d.dx10)
    for (std::uint32_t v : *d.dx10) put32(b, v);
  append(b, data);
  return b;
}

// Two pixels side by side. The alpha flag is separate from the alpha mask, so a case can give a
// mask while the flag says to ignore it, as "X1R5G5B5 is opaque" does.
Dds uncompressed(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, bool alpha) {
  Dds d;
  d.width = 2;
  d.height = 1;
  d.pixelFlags = 0x40 | (alpha ? 0x1 : 0);
  d.bits = bits;
  d.r = r;
  d.g = g;
  d.b = b;
  d.a = a;
  return d;
}

// BMP: `pixels` are rows top row first: palette indices (8-bit) or red, green, blue (24-bit).
struct Bmp {
  // Sizes are those of the picture as seen; `height` stays positive here even for top-down files.
  int width = 0, height = 0, bits = 8;
  // Stored as a negative height, which only the 40-byte header can express. Leave it false with
  // coreHeader, or the row order and the header would disagree.
  bool topDown = false;
  std::vector<std::array<std::uint8_t, 3>> palette = {};  // red, green, blue
  // Changes the header field only; the pixel bytes are never packed. The 12-byte header has no
  // such field.
  std::uint32_t compression = 0;
  // Ends the file right after the last row's pixels, without its fill bytes.
  bool dropLastPadding = false;
  // Selects the old 12-byte header: 16-bit sizes, no compression or colour count, and palette
  // entries of three bytes instead of four.
  bool coreHeader = false;
};

// `pixels` must hold height x rowBytes bytes without padding; the function adds the padding and
// picks the stored row order. For depths other than 24 bits the bytes are copied as they are.
Bytes bmpFile(const Bmp& s, const Bytes& pixels) {
  const std::size_t rowBytes = std::size_t(s.width) * (s.bits / 8);
  // Rows are filled up to a multiple of four: 3 pixels of 8 bits take 3 bytes and a stride of 4,
  // and 3 pixels of 24 bits take 9 and 12.
  const std::size_t stride = (rowBytes + 3) / 4 * 4;
  const std::uint32_t infoBytes = s.coreHeader ? 12 : 40;
  const std::size_t entry = s.coreHeader ? 3 : 4;
  // Where the pixels start, directly after the palette. With 256 colours that is 14 + 40 + 1024 =
  // 1078 for the usual header and 14 + 12 + 768 = 794 for the old one.
  const std::uint32_t offset = std::uint32_t(14 + infoBytes + s.palette.size() * entry);
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  put32(b, 0);  // file size, patched below
  put32(b, 0);
  put32(b, offset);
  put32(b, infoBytes);
  if (s.coreHeader) {
    put16(b, s.width);
    put16(b, s.height);
    put16(b, 1);
    put16(b, s.bits);
  } else {
    put32(b, std::uint32_t(s.width));
    put32(b, std::uint32_t(s.topDown ? -s.height : s.height));
    put16(b, 1);
    put16(b, s.bits);
    put32(b, s.compression);
    // Counts whole strides, also when dropLastPadding leaves the last few bytes out of the file.
    put32(b, std::uint32_t(stride * s.height));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, std::uint32_t(s.palette.size()));
    put32(b, 0);
  }
  for (const auto& c : s.palette) {
    // Stored as blue, green, red; the usual header's entries have a fourth, unused byte.
    b.push_back(c[2]);
    b.push_back(c[1]);
    b.push_back(c[0]);
    if (!s.coreHeader) b.push_back(0);
  }
  for (int i = 0; i < s.height; ++i) {
    // Bottom-up files begin with the lowest row: with height 2, the first row written is y = 1 and
    // the second is y = 0.
    const int y = s.topDown ? i : s.height - 1 - i;
    const std::uint8_t* row = pixels.data() + std::size_t(y) * rowBytes;
    if (s.bits == 24) {
      for (int x = 0; x < s.width; ++x) {
        b.push_back(row[x * 3 + 2]);
        b.push_back(row[x * 3 + 1]);
        b.push_back(row[x * 3]);
      }
    } else {
      b.insert(b.end(), row, row + rowBytes);
    }
    // Zero bytes up to the stride, one for a row of 3 bytes. The last row stored can go without
    // them.
    if (!(s.dropLastPadding && i == s.height - 1)) b.resize(b.size() + stride - rowBytes, 0);
  }
  const std::uint32_t size = std::uint32_t(b.size());
  std::memcpy(b.data() + 2, &size, 4);
  return b;
}

// Entry i is (i, i, i), so a palette index equals the grey it stands for and height map values can
// be compared with the indices directly. A smaller n gives a short palette, in which indices from
// n upwards have no entry.
std::vector<std::array<std::uint8_t, 3>> greyPalette(int n = 256) {
  std::vector<std::array<std::uint8_t, 3>> p;
  for (int i = 0; i < n; ++i) p.push_back({std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  return p;
}

// Pictures written by stb_image_write.
void collect(void* context, void* data, int size) {
  // `context` is the Bytes whose address the write helpers pass. It appends, because a picture may
  // arrive in several calls.
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// A 5x3 RGBA picture with distinct, partly transparent pixels.
Bytes samplePixels(int w = 5, int h = 3, bool opaque = false) {
  // Red depends on the column, green on the row and blue on both, so swapped channels, mirrored
  // rows and shifted columns all show. At 5x3 nothing wraps: the last pixel is 170, 145, 95 with
  // alpha 155. Larger pictures wrap, for example red at x = 7 is 290 - 256 = 34.
  Bytes p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      p.push_back(std::uint8_t(40 * x + 10));
      p.push_back(std::uint8_t(70 * y + 5));
      p.push_back(std::uint8_t(255 - 30 * x - 20 * y));
      p.push_back(opaque ? 255 : std::uint8_t(255 - 50 * y));
    }
  return p;
}

Bytes writePng(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_png_to_func(collect, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}
Bytes writeTga(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_tga_to_func(collect, &out, w, h, 4, rgba.data());
  return out;
}
Bytes writeBmp(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_bmp_to_func(collect, &out, w, h, 4, rgba.data());
  return out;
}
// JPEG has no alpha channel, so callers that compare the result pass opaque pixels.
Bytes writeJpg(const Bytes& rgba, int w, int h) {
  Bytes out;
  stbi_write_jpg_to_func(collect, &out, w, h, 4, rgba.data(), 95);
  return out;
}

// For RGBA8 pictures only, and without a bounds check: in a picture 5 wide, pixel (2, 1) starts at
// byte (5 + 2) * 4 = 28. It returns int so that a failed comparison prints numbers rather than
// characters.
std::array<int, 4> pixelAt(const media::Picture& p, int x, int y) {
  const std::size_t i = (std::size_t(y) * p.width + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
}

// ---- pictures ------------------------------------------------------------

TEST(MediaPicture, DecodesEveryStbFormatToRgbaTopRowFirst) {
  const Bytes rgba = samplePixels();
  const Bytes opaque = samplePixels(5, 3, true);
  struct Case {
    const char* name;
    Bytes file;
    // Refers to one of the two pictures above, which must outlive the table.
    const Bytes& expected;
    int tolerance;
  };
  const Case cases[] = {
      {"png", writePng(rgba, 5, 3), rgba, 0},
      {"tga", writeTga(rgba, 5, 3), rgba, 0},
      {"bmp", writeBmp(opaque, 5, 3), opaque, 0},  // stb writes 24-bit BMPs
      {"jpg", writeJpg(opaque, 5, 3), opaque, 8},  // lossy, but close at quality 95
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // The decoder gets bytes and no file name, so it has to recognise all four formats from their
    // content.
    const auto pic = media::decodePicture(c.file, &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->width, 5);
    EXPECT_EQ(pic->height, 3);
    EXPECT_EQ(pic->format, media::Picture::Format::RGBA8);
    // `levels` is for block-compressed data; a picture decoded to pixels fills `rgba` only.
    EXPECT_TRUE(pic->levels.empty());
    ASSERT_EQ(pic->rgba.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      ASSERT_NEAR(pic->rgba[i], c.expected[i], c.tolerance) << "byte " << i;
  }
}

TEST(MediaPicture, PalettisedAndTopDownBmpsKeepPictureOrder) {
  // All three colours differ, and the second row of indices is the first one reversed. Reading the
  // rows upside down would put colour 2 at (0, 0) instead of colour 0.
  const auto palette = std::vector<std::array<std::uint8_t, 3>>{{255, 0, 255}, {10, 20, 30}, {200, 100, 50}};
  const Bytes indices = {0, 1, 2, 2, 1, 0};  // 3x2, top row first
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    std::string error;
    const auto pic = media::decodePicture(bmpFile({3, 2, 8, topDown, palette}, indices), &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pixelAt(*pic, 0, 0), (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*pic, 2, 0), (std::array<int, 4>{200, 100, 50, 255}));
    EXPECT_EQ(pixelAt(*pic, 0, 1), (std::array<int, 4>{200, 100, 50, 255}));
    EXPECT_EQ(pixelAt(*pic, 1, 1), (std::array<int, 4>{10, 20, 30, 255}));
  }
}

TEST(MediaPicture, RoutesDdsByContentNotByName) {
  // Eight bytes are one whole DXT1 block, the size that the default 4x4 header declares.
  const Bytes blocks = sequence(8);
  // A null error pointer is allowed when the caller does not need the reason.
  const auto pic = media::decodePicture(ddsFile({}, blocks), nullptr);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->format, media::Picture::Format::DXT1);
  ASSERT_EQ(pic->levels.size(), 1u);
  EXPECT_EQ(pic->levels[0], blocks);

  std::string error;
  // The magic alone must hand the file to the DDS reader. Were it passed on to the general decoder
  // after failing, the message would not mention DDS.
  EXPECT_FALSE(media::decodePicture(Bytes{'D', 'D', 'S', ' ', 1, 2}, &error));
  EXPECT_NE(error.find("DDS"), std::string::npos) << error;
}

TEST(MediaPicture, RejectsUnreadableAndOversizedFiles) {
  Bytes hugePng = writePng(samplePixels(1, 1), 1, 1);
  // IHDR width and height (big-endian) at 16 and 20; the CRC no longer matches,
  // which stb does not check, so only the size test stops it.
  const auto setBe = [&](std::size_t at, std::uint32_t v) {
    // PNG numbers have the high byte first, the opposite of put32: 16384 is written 00 00 40 00.
    for (int i = 0; i < 4; ++i) hugePng[at + i] = std::uint8_t(v >> (24 - 8 * i));
  };
  // As RGBA these sides would need 2^14 x 2^14 x 4 = 2^30 bytes, 1 GiB for a tiny file.
  setBe(16, 16384);
  setBe(20, 16384);
  Bytes wideBmp = bmpFile({2, 1, 24, false}, Bytes(6, 7));
  wideBmp[18] = 0x01;  // width 16385
  wideBmp[19] = 0x40;
  // Within the size limits, but a 60-byte file cannot hold 8000 x 8000 pixels.
  Bytes hollowBmp = bmpFile({2, 1, 24, false}, Bytes(6, 7));
  // 0x1f40 is 8000. Low bytes go to 18 (width) and 22 (height), high bytes to 19 and 23; the upper
  // halves are already zero.
  hollowBmp[18] = hollowBmp[22] = 0x40;
  hollowBmp[19] = hollowBmp[23] = 0x1f;
  // A JPEG Huffman table whose code counts add up to more than 256 symbols.
  Bytes badHuffman = writeJpg(samplePixels(8, 8, true), 8, 8);
  for (std::size_t i = 0; i + 1 < badHuffman.size(); ++i)
    if (badHuffman[i] == 0xff && badHuffman[i + 1] == 0xc4) {
      // After the two marker bytes come a two-byte length and one byte for table class and number,
      // so the 16 counts begin at i + 5. Setting each to 0x20 makes 16 x 32 = 512 symbols.
      std::fill(badHuffman.begin() + i + 5, badHuffman.begin() + i + 21, 0x20);
      break;
    }
  // A PNG chunk claiming nearly 2 GiB in a tiny file.
  Bytes greedyPng = writePng(samplePixels(1, 1), 1, 1);
  for (std::size_t i = 4; i + 4 <= greedyPng.size(); ++i)
    if (std::memcmp(greedyPng.data() + i, "IDAT", 4) == 0) {
      // The length is the four bytes before the chunk's type. Three of them become 7f ff ff and
      // the low one stays, giving 0x7fffff00 or a little more. Starting the search at 4 keeps i -
      // 4 inside the file.
      greedyPng[i - 4] = 0x7f;
      greedyPng[i - 3] = greedyPng[i - 2] = 0xff;
      break;
    }

  // The fill-byte case puts two more 0xff in front of the JPEG, so a check for this table that
  // expects the start marker at byte 0 would miss it.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"png 16384 x 16384", hugePng},
      {"bmp 16385 wide", wideBmp},
      {"bmp header without its pixels", hollowBmp},
      {"jpg Huffman table over 256 codes", badHuffman},
      {"the same after fill bytes", [&] { Bytes f = badHuffman; f.insert(f.begin(), 2, 0xff); return f; }()},
      {"png chunk longer than the file", greedyPng},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(media::decodePicture(file, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(MediaColorKey, AppliesToEveryPictureButDdsPngAndTga) {
  const std::pair<const char*, bool> cases[] = {
      {"Assets//rock003.bmp", true},   {"Assets//monster.jpg", true},  {"Assets//knight.dds", false},
      {"Assets//enemyhp.png", false},  {"PIC.PNG", false},             {"a.Tga", false},
      {"Assets//Menu//loading.BMP", true}, {"noextension", true},      {"odd.dds//black.bmp", true},
      {"twice.png.jpg", true},         {"twice.jpg.dds", false},
  };
  // The last extension decides, whatever its case: "twice.png.jpg" counts as a JPEG and
  // "twice.jpg.dds" as a DDS. A dot in a folder name is no extension, and a name without one gets
  // the key.
  for (const auto& [name, applies] : cases) EXPECT_EQ(media::colorKeyApplies(name), applies) << name;
}

TEST(MediaColorKey, ClearsAlphaOfExactMatchesOnly) {
  media::Picture pic;
  pic.width = 4;
  pic.height = 1;
  // Four pixels: an exact match, one with red off by 1, one with green off by 1, and a match that
  // is already half transparent.
  pic.rgba = {255, 0, 255, 255,  254, 0, 255, 255,  255, 1, 255, 255,  255, 0, 255, 128};
  media::applyColorKey(pic, 255, 0, 255);
  // Only the alpha of the first and last pixels changes. Their colour bytes stay, and the near
  // misses keep alpha 255.
  EXPECT_EQ(pic.rgba, (Bytes{255, 0, 255, 0, 254, 0, 255, 255, 255, 1, 255, 255, 255, 0, 255, 0}));

  media::Picture dxt;
  dxt.width = dxt.height = 4;
  dxt.format = media::Picture::Format::DXT1;
  // Block bytes that read like two key-coloured pixels. They are compressed data, so treating them
  // as RGBA would corrupt the block.
  dxt.levels = {Bytes{255, 0, 255, 255, 255, 0, 255, 255}};
  const auto before = dxt.levels;
  media::applyColorKey(dxt, 255, 0, 255);
  EXPECT_EQ(dxt.levels, before);
}

// ---- DDS -----------------------------------------------------------------

TEST(MediaDds, KeepsEveryMipLevelOfDxtData) {
  struct Case {
    const char* name;
    Dds header;
    // Level size is blocks across x blocks down x block bytes, both counts rounded up, with 8
    // bytes for a DXT1 block and 16 for the others. A 5x3 DXT5 level takes 2 x 1 x 16 = 32 bytes,
    // and the next one, 2x1, takes 16.
    std::vector<std::size_t> levelBytes;
    media::Picture::Format format;
  };
  const Case cases[] = {
      // 8x8: 2x2 blocks, then 4x4, 2x2 and 1x1, each a single block.
      {"DXT1 8x8 full chain", {.width = 8, .height = 8, .mips = 4}, {32, 8, 8, 8}, media::Picture::Format::DXT1},
      {"DXT3 4x4", {.fourCC = "DXT3"}, {16}, media::Picture::Format::DXT3},
      // 5x3 needs 2x1 blocks; 2x1 still one whole block.
      {"DXT5 5x3 two levels", {.width = 5, .height = 3, .mips = 2, .fourCC = "DXT5"}, {32, 16},
       media::Picture::Format::DXT5},
      // A count of 1 without the flag, or a count with the flag missing, means one level.
      {"DXT1 no mip flag", {.width = 8, .height = 4}, {16}, media::Picture::Format::DXT1},
      {"DX10 BC3", {.width = 4, .height = 8, .pixelFlags = 0x4, .fourCC = "DX10", .dx10 = {{77, 3, 0, 1, 0}}},
       {32}, media::Picture::Format::DXT5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t total = 0;
    for (std::size_t n : c.levelBytes) total += n;
    // One run of bytes through all levels. The longest is 56 bytes, below the 256 at which the
    // pattern repeats, so a level cut at the wrong place cannot match.
    const Bytes data = sequence(total, 3);
    std::string error;
    const auto pic = media::decodeDds(ddsFile(c.header, data), &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->width, int(c.header.width));
    EXPECT_EQ(pic->height, int(c.header.height));
    EXPECT_EQ(pic->format, c.format);
    EXPECT_TRUE(pic->rgba.empty());
    ASSERT_EQ(pic->levels.size(), c.levelBytes.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.levelBytes.size(); ++i) {
      EXPECT_EQ(pic->levels[i], Bytes(data.begin() + at, data.begin() + at + c.levelBytes[i])) << "level " << i;
      at += c.levelBytes[i];
    }
  }
}

TEST(MediaDds, ConvertsUncompressedFormatsThroughTheirMasks) {
  struct Case {
    const char* name;
    Dds header;
    Bytes data;                      // two pixels
    std::array<int, 8> expected;     // two RGBA pixels
  };
  // Masks apply to the pixel read as a little-endian number: 30 20 10 80 is 0x80102030, and the
  // mask 0xff0000 gives red 0x10. In the mid-value case 10 84 is 0x8410, with red 16, green 32 and
  // blue 16. Scaled, 16 x 255 / 31 rounds to 132 and 32 x 255 / 63 to 130.
  const Case cases[] = {
      {"A8R8G8B8", uncompressed(32, 0xff0000, 0xff00, 0xff, 0xff000000, true),
       {0x30, 0x20, 0x10, 0x80, 0xff, 0x00, 0x00, 0x00}, {0x10, 0x20, 0x30, 0x80, 0, 0, 0xff, 0}},
      {"X8R8G8B8 ignores the unused byte", uncompressed(32, 0xff0000, 0xff00, 0xff, 0, false),
       {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x77}, {0x10, 0x20, 0x30, 255, 0x03, 0x02, 0x01, 255}},
      {"A8B8G8R8", uncompressed(32, 0xff, 0xff00, 0xff0000, 0xff000000, true),
       {0x10, 0x20, 0x30, 0x40, 0xaa, 0xbb, 0xcc, 0xdd}, {0x10, 0x20, 0x30, 0x40, 0xaa, 0xbb, 0xcc, 0xdd}},
      {"R8G8B8", uncompressed(24, 0xff0000, 0xff00, 0xff, 0, false),
       {0x30, 0x20, 0x10, 0x03, 0x02, 0x01}, {0x10, 0x20, 0x30, 255, 0x01, 0x02, 0x03, 255}},
      // 5 and 6 bit channels scale so that full scale is 255.
      {"R5G6B5", uncompressed(16, 0xf800, 0x07e0, 0x001f, 0, false),
       {0x00, 0xf8, 0x1f, 0x00}, {255, 0, 0, 255, 0, 0, 255, 255}},
      {"R5G6B5 mid values", uncompressed(16, 0xf800, 0x07e0, 0x001f, 0, false),
       {0xe0, 0x07, 0x10, 0x84}, {0, 255, 0, 255, 132, 130, 132, 255}},
      {"A1R5G5B5", uncompressed(16, 0x7c00, 0x03e0, 0x001f, 0x8000, true),
       {0x00, 0xfc, 0xff, 0x03}, {255, 0, 0, 255, 0, 255, 255, 0}},
      {"X1R5G5B5 is opaque", uncompressed(16, 0x7c00, 0x03e0, 0x001f, 0x8000, false),
       {0x00, 0x7c, 0x1f, 0x00}, {255, 0, 0, 255, 0, 0, 255, 255}},
      {"DX10 R8G8B8A8", {.width = 2, .height = 1, .fourCC = "DX10", .dx10 = {{28, 3, 0, 1, 0}}},
       {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto pic = media::decodeDds(ddsFile(c.header, c.data), &error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->format, media::Picture::Format::RGBA8);
    EXPECT_TRUE(pic->levels.empty());
    EXPECT_EQ(pic->width, 2);
    EXPECT_EQ(pic->height, 1);
    ASSERT_EQ(pic->rgba.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pic->rgba[i], c.expected[i]) << "byte " << i;
  }
}

TEST(MediaDds, UncompressedRowsAreTopRowFirst) {
  // 1x2: the first pixel in the file is the top row.
  const auto pic = media::decodeDds(
      ddsFile({.width = 1, .height = 2, .pixelFlags = 0x40, .bits = 24, .r = 0xff0000, .g = 0xff00, .b = 0xff},
              Bytes{0, 0, 255, 255, 0, 0}),
      nullptr);
  ASSERT_TRUE(pic);
  // The bytes 0, 0, 255 form the number 0xff0000, which the red mask picks out, so red belongs on
  // top.
  EXPECT_EQ(pixelAt(*pic, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(*pic, 0, 1), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(MediaDds, RejectsBadHeadersAndShortData) {
  // Exactly one 8x8 DXT1 level: four blocks of 8 bytes.
  const Bytes fourBlocks = sequence(32);
  // Starts from a complete file and applies one change, so that change is the reason for the
  // refusal.
  const auto withHeader = [&](std::function<void(Bytes&)> change) {
    Bytes f = ddsFile({.width = 8, .height = 8}, fourBlocks);
    change(f);
    return f;
  };
  // Several cases carry enough data, so that length cannot be what stops them: DXT2 has its full
  // 16-byte block, and the cube maps have six faces of 8 bytes. An 8x8 chain ends after four
  // levels (8, 4, 2, 1) and 56 bytes, so a fifth is impossible even with 64 bytes there, while 48
  // bytes lack the last level.
  const std::pair<const char*, Bytes> cases[] = {
      {"no magic", withHeader([](Bytes& f) { f[0] = 'X'; })},
      {"short header", withHeader([](Bytes& f) { f.resize(100); })},
      {"header size", ddsFile({.headerSize = 100}, sequence(8))},
      {"zero width", ddsFile({.width = 0}, sequence(8))},
      {"16385 wide", ddsFile({.width = 16385, .height = 4}, sequence(8))},
      // Passes the side limit; must fail on length without allocating 128 MiB.
      {"16384 square, no data", ddsFile({.width = 16384, .height = 16384}, sequence(8))},
      {"16384 square uncompressed, no data",
       ddsFile({.width = 16384, .height = 16384, .pixelFlags = 0x41, .bits = 32, .r = 0xff0000, .g = 0xff00,
                .b = 0xff, .a = 0xff000000},
               sequence(8))},
      {"level 0 cut short", ddsFile({.width = 8, .height = 8}, sequence(31))},
      {"last mip missing", ddsFile({.width = 8, .height = 8, .mips = 4}, sequence(48))},
      {"more mips than the size allows", ddsFile({.width = 8, .height = 8, .mips = 5}, sequence(64))},
      {"huge mip count", ddsFile({.width = 8, .height = 8, .mips = 0xffffffff}, sequence(64))},
      {"DXT2", ddsFile({.fourCC = "DXT2"}, sequence(16))},
      {"cube map", ddsFile({.caps2 = 0xfe00}, sequence(48))},
      {"8-bit RGB", ddsFile(uncompressed(8, 0xe0, 0x1c, 0x03, 0, false), sequence(2))},
      {"masks beyond 16 bits", ddsFile(uncompressed(16, 0xff0000, 0xff00, 0xff, 0, false), sequence(4))},
      {"no colour masks", ddsFile(uncompressed(32, 0, 0, 0, 0xff000000, true), sequence(8))},
      {"uncompressed cut short", ddsFile(uncompressed(32, 0xff0000, 0xff00, 0xff, 0, false), sequence(7))},
      {"no pixel format flags", ddsFile({.pixelFlags = 0}, sequence(8))},
      {"DX10 header cut short", ddsFile({.fourCC = "DX10"}, sequence(12))},
      {"DX10 float format", ddsFile({.fourCC = "DX10", .dx10 = {{2, 3, 0, 1, 0}}}, sequence(64))},
      {"DX10 array", ddsFile({.fourCC = "DX10", .dx10 = {{71, 3, 0, 2, 0}}}, sequence(16))},
      {"DX10 cube", ddsFile({.fourCC = "DX10", .dx10 = {{71, 3, 4, 1, 0}}}, sequence(48))},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(media::decodeDds(file, &error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- WAV -----------------------------------------------------------------

TEST(MediaWav, ReadsPcmFormatAndData) {
  const Bytes pcm = sequence(44);
  // An odd length needs a pad byte after it. As 16-bit data it also ends in half a sample, and the
  // reader is expected to return all seven bytes unchanged.
  const Bytes odd = sequence(7);
  struct Case {
    const char* name;
    Bytes file;
    int channels, rate, bits;
    Bytes expected;
  };
  // The odd chunk tests depend on stepping: a 7-byte LIST takes 8 + 7 + 1 = 16 bytes, and a reader
  // that forgot the pad would look for the next header one byte early. With data before fmt, the
  // reader must keep the data until the format is known.
  const Case cases[] = {
      {"mono 8-bit", riffWave({{"fmt ", fmtBody(1, 11025, 8)}, {"data", pcm}}), 1, 11025, 8, pcm},
      {"stereo 16-bit", riffWave({{"fmt ", fmtBody(2, 44100, 16)}, {"data", pcm}}), 2, 44100, 16, pcm},
      {"extensible PCM", riffWave({{"fmt ", fmtExtensible(2, 22050, 16)}, {"data", pcm}}), 2, 22050, 16, pcm},
      // Odd chunks are padded to even; the reader must step over the pad byte.
      {"odd chunks before and after",
       riffWave({{"LIST", odd}, {"fmt ", fmtBody(1, 22050, 16)}, {"junk", odd}, {"data", odd}, {"cue ", odd}}), 1,
       22050, 16, odd},
      {"data before fmt", riffWave({{"data", pcm}, {"fmt ", fmtBody(1, 8000, 8)}}), 1, 8000, 8, pcm},
      {"18-byte fmt", riffWave({{"fmt ", [] { Bytes f = fmtBody(1, 8000, 16); put16(f, 0); return f; }()}, {"data", pcm}}),
       1, 8000, 16, pcm},
      // A writer that streams leaves the size unknown: the data runs to the end.
      {"data of unknown size", riffWave({{"fmt ", fmtBody(1, 22050, 16)}, {"data", pcm, 0xffffffffu}}), 1, 22050, 16,
       pcm},
      {"odd data without its pad byte at the end",
       riffWave({{"fmt ", fmtBody(1, 22050, 8)}, {"data", odd, {}, false}}), 1, 22050, 8, odd},
      {"empty data", riffWave({{"fmt ", fmtBody(1, 22050, 16)}, {"data", {}}}), 1, 22050, 16, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto wave = media::decodeWav(c.file, &error);
    ASSERT_TRUE(wave) << error;
    EXPECT_EQ(wave->channels, c.channels);
    EXPECT_EQ(wave->sampleRate, c.rate);
    EXPECT_EQ(wave->bitsPerSample, c.bits);
    // An exact comparison, so a pad byte taken in as sound would fail here.
    EXPECT_EQ(wave->pcm, c.expected);
  }
}

TEST(MediaWav, DurationCountsBytesOfPcmData) {
  media::Wave w;
  w.channels = 1;
  w.sampleRate = 22050;
  w.bitsPerSample = 16;
  // One second: 22050 frames of 2 bytes each.
  w.pcm.resize(44100);
  EXPECT_EQ(w.frameBytes(), 2);
  EXPECT_DOUBLE_EQ(w.durationMs(), 1000.0);
  // The argument is a number of bytes, not frames or samples; 17000 bytes at 44100 bytes a second
  // last about 385.5 ms.
  EXPECT_DOUBLE_EQ(w.durationMs(17000), 17000.0 / 44100.0 * 1000.0);  // the footsteps' loop window
  EXPECT_DOUBLE_EQ(w.durationMs(9000), 9000.0 / 44100.0 * 1000.0);
  w.channels = 2;
  w.sampleRate = 44100;
  // 44100 frames of 4 bytes: two channels of 16 bits.
  EXPECT_DOUBLE_EQ(w.durationMs(176400), 1000.0);
  w.bitsPerSample = 8;
  w.channels = 1;
  w.sampleRate = 8000;
  EXPECT_DOUBLE_EQ(w.durationMs(4000), 500.0);
  // A Wave that was never filled has no byte rate to divide by; it must answer 0, not infinity or
  // NaN.
  EXPECT_DOUBLE_EQ(media::Wave{}.durationMs(100), 0.0);
}

TEST(MediaWav, RejectsWhatCannotBePlayed) {
  const Bytes pcm = sequence(16);
  Bytes notWave = riffWave({{"fmt ", fmtBody(1, 8000, 8)}, {"data", pcm}});
  // Byte 8 is the first letter of the form type, after the RIFF tag and size, so everything else
  // in the file stays valid.
  notWave[8] = 'A';
  // A claim of 100000 is refused, unlike 0xffffffff, which stands for an unknown size. The claim
  // of 17 over 16 bytes swallows the "f" of the fmt chunk behind it, and after padding the next
  // header would start at "t ", so no format is found. The extensible file with a 16-byte body has
  // no room for a sub-format.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"not WAVE", notWave},
      {"no fmt", riffWave({{"data", pcm}})},
      {"no data", riffWave({{"fmt ", fmtBody(1, 8000, 8)}, {"LIST", pcm}})},
      {"data chunk header cut off", [&] { Bytes f = riffWave({{"fmt ", fmtBody(1, 8000, 8)}}); putTag(f, "data"); return f; }()},
      {"data cut short", riffWave({{"fmt ", fmtBody(1, 22050, 16)}, {"data", pcm, 100000}})},
      {"data cut short before fmt", riffWave({{"data", pcm, 17}, {"fmt ", fmtBody(1, 22050, 16)}})},
      {"fmt too short", riffWave({{"fmt ", Bytes(14, 1)}, {"data", pcm}})},
      {"fmt cut short", riffWave({{"fmt ", fmtBody(1, 8000, 8), 64}})},
      {"float", riffWave({{"fmt ", fmtBody(1, 8000, 32, 3)}, {"data", pcm}})},
      {"ADPCM", riffWave({{"fmt ", fmtBody(1, 8000, 4, 2)}, {"data", pcm}})},
      {"extensible float", riffWave({{"fmt ", fmtExtensible(1, 8000, 16, 3)}, {"data", pcm}})},
      {"extensible too short", riffWave({{"fmt ", fmtBody(1, 8000, 16, 0xfffe)}, {"data", pcm}})},
      {"three channels", riffWave({{"fmt ", fmtBody(3, 8000, 16)}, {"data", pcm}})},
      {"no channels", riffWave({{"fmt ", fmtBody(0, 8000, 16)}, {"data", pcm}})},
      {"24-bit", riffWave({{"fmt ", fmtBody(1, 8000, 24)}, {"data", pcm}})},
      {"rate 0", riffWave({{"fmt ", fmtBody(1, 0, 16)}, {"data", pcm}})},
      {"rate beyond int", riffWave({{"fmt ", fmtBody(1, 0x80000000u, 16)}, {"data", pcm}})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(media::decodeWav(file, &error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- height maps ---------------------------------------------------------

TEST(MediaHeightMap, ReadsGreyLevelsTopRowFirst) {
  // 3x2, odd width so rows carry padding. Top row 10 20 30, bottom row 40 50 60.
  const Bytes grey = {10, 20, 30, 40, 50, 60};
  Bytes rgb;
  // Green and blue are 1 and 2 above red, so a reader that takes the wrong channel or averages
  // them gets other heights.
  for (std::uint8_t v : grey) rgb.insert(rgb.end(), {v, std::uint8_t(v + 1), std::uint8_t(v + 2)});
  // A colour palette: the height is the entry's red channel.
  std::vector<std::array<std::uint8_t, 3>> colours(61, {0, 0, 0});
  // The highest index is 60, the last of the 61 entries. Green is 255 and blue 0 throughout, so
  // only red gives the expected value.
  for (std::uint8_t v : grey) colours[v] = {v, 255, 0};

  struct Case {
    const char* name;
    // All the files hold the same 3x2 picture in different storage, so one set of expectations
    // below serves every case.
    Bytes file;
  };
  const Case cases[] = {
      {"8-bit bottom-up", bmpFile({3, 2, 8, false, greyPalette()}, grey)},
      {"8-bit top-down", bmpFile({3, 2, 8, true, greyPalette()}, grey)},
      {"8-bit short palette", bmpFile({3, 2, 8, false, greyPalette(61)}, grey)},
      {"8-bit colour palette", bmpFile({3, 2, 8, false, colours}, grey)},
      {"8-bit old header", bmpFile({.width = 3, .height = 2, .palette = greyPalette(), .coreHeader = true}, grey)},
      {"8-bit last row unpadded", bmpFile({.width = 3, .height = 2, .palette = greyPalette(), .dropLastPadding = true}, grey)},
      {"24-bit bottom-up", bmpFile({3, 2, 24, false}, rgb)},
      {"24-bit top-down", bmpFile({3, 2, 24, true}, rgb)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto map = media::decodeHeightMap(c.file, &error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->height, 2);
    EXPECT_EQ(map->values, grey);
    EXPECT_EQ(map->at(0, 0), 10);  // top-left of the picture as seen
    EXPECT_EQ(map->at(2, 1), 60);
  }
}

TEST(MediaHeightMap, ReadsAFullSizeMap) {
  // 256 x 256 like the game's map, each value (x + 3y) & 255.
  Bytes values(256 * 256);
  // The cast keeps the low eight bits. Neighbouring rows differ by 3 and columns by 1, so a flip
  // or a slipped row is noticed. Rows of 256 bytes need no padding.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) values[y * 256 + x] = std::uint8_t(x + 3 * y);
  const auto map = media::decodeHeightMap(bmpFile({256, 256, 8, false, greyPalette()}, values), nullptr);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->values, values);
  EXPECT_EQ(map->at(255, 0), 255);
  // 3 x 255 = 765, which leaves 253 in a byte.
  EXPECT_EQ(map->at(0, 255), std::uint8_t(765));
}

TEST(MediaHeightMap, RejectsWhatItCannotRead) {
  const Bytes grey = {1, 2, 3, 4};
  const auto withHeader = [&](std::function<void(Bytes&)> change) {
    Bytes f = bmpFile({2, 2, 8, false, greyPalette()}, grey);
    change(f);
    return f;
  };
  // Overwrites a header field in host byte order. The offsets used below are 10 for the pixel
  // offset, 14 for the header size, 18 for width, 22 for height and 46 for the colour count.
  const auto set32 = [](Bytes& f, std::size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
  const Bytes full = bmpFile({2, 2, 8, false, greyPalette()}, grey);
  // The height 0x80000000 has no positive counterpart in 32 bits, so it cannot simply be negated
  // like other top-down heights. Cutting 5 bytes leaves 3 of the 8 pixel bytes, so the upper row
  // is gone; cutting up to 2 would remove only padding. A palette of 3 has no entry for the values
  // 3 and 4.
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"not BMP", withHeader([](Bytes& f) { f[0] = 'P'; })},
      {"PNG", writePng(samplePixels(2, 2), 2, 2)},
      {"16-bit", bmpFile({2, 2, 16, false}, Bytes(8, 0))},
      {"32-bit", bmpFile({2, 2, 32, false}, Bytes(16, 0))},
      {"RLE8", bmpFile({.width = 2, .height = 2, .palette = greyPalette(), .compression = 1}, grey)},
      {"unknown header size", withHeader([&](Bytes& f) { set32(f, 14, 20); })},
      {"header past the end", Bytes(full.begin(), full.begin() + 40)},
      {"zero width", withHeader([&](Bytes& f) { set32(f, 18, 0); })},
      {"negative width", withHeader([&](Bytes& f) { set32(f, 18, std::uint32_t(-2)); })},
      {"most negative height", withHeader([&](Bytes& f) { set32(f, 22, 0x80000000u); })},
      {"16385 high", withHeader([&](Bytes& f) { set32(f, 22, 16385); })},
      {"16384 square without pixels", withHeader([&](Bytes& f) { set32(f, 18, 16384); set32(f, 22, 16384); })},
      {"palette of 257", withHeader([&](Bytes& f) { set32(f, 46, 257); })},
      {"palette past the end", Bytes(full.begin(), full.begin() + 54 + 100)},
      {"pixel offset past the end", withHeader([&](Bytes& f) { set32(f, 10, 0xfffffff0u); })},
      {"pixels cut short", Bytes(full.begin(), full.end() - 5)},
      {"index past a short palette", bmpFile({2, 2, 8, false, greyPalette(3)}, grey)},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(media::decodeHeightMap(file, &error));
    EXPECT_FALSE(error.empty());
  }
}

// ---- whole files ---------------------------------------------------------

TEST(MediaReadFile, ReadsWholeFilesAndFailsOnOthers) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("media_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Bytes content = sequence(200000);  // more than one read buffer
  {
    // The inner scope closes the stream, which flushes it, before the file is read back.
    std::ofstream out(dir / "a file.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  }
  { std::ofstream(dir / "empty.bin"); }
  EXPECT_EQ(media::readFile((dir / "a file.bin").string()), content);
  // An empty file is a success with no bytes, which differs from the missing result for a file
  // that cannot be read.
  EXPECT_EQ(media::readFile((dir / "empty.bin").string()), Bytes{});
  EXPECT_FALSE(media::readFile((dir / "missing.bin").string()));
  EXPECT_FALSE(media::readFile(dir.string()));
  // Reached even when a check above fails, since they are all EXPECTs, so the directory does not
  // stay behind.
  std::filesystem::remove_all(dir);
}

// ---- damaged files -------------------------------------------------------

enum class Reader { Picture, Dds, Wav, HeightMap };

struct Fixture {
  const char* name;
  Reader reader;
  Bytes bytes;
  // Bytes at the end that hold none of the declared data (a BMP's last row
  // padding, a WAV chunk's pad byte): a file may go without them.
  std::size_t slack = 0;
};

Bytes writeRawTga(const Bytes& rgba, int w, int h) {
  // The switch is a global of the stb writer. It is put back afterwards so that writeTga goes on
  // producing run-length files.
  const int rle = stbi_write_tga_with_rle;
  stbi_write_tga_with_rle = 0;
  Bytes out = writeTga(rgba, w, h);
  stbi_write_tga_with_rle = rle;
  return out;
}

std::vector<Fixture> validFixtures() {
  const Bytes rgba = samplePixels();
  // The last number, where given, is the slack. A 24-bit row of 5 pixels has 15 bytes and 1 of
  // padding, a row of 3 has 9 and 3, and the 9-byte data chunk has one pad byte. DDS files have
  // none, so the copies added below can use the default of 0. The three uncompressed levels take
  // 32 + 8 + 4 = 44 bytes.
  std::vector<Fixture> f = {
      {"png", Reader::Picture, writePng(rgba, 5, 3)},
      {"jpg", Reader::Picture, writeJpg(samplePixels(16, 16, true), 16, 16)},
      {"bmp 32-bit", Reader::Picture, writeBmp(rgba, 5, 3)},
      {"bmp 24-bit", Reader::Picture, bmpFile({5, 3, 24}, sequence(45)), 1},
      {"bmp 24-bit top-down", Reader::Picture, bmpFile({5, 3, 24, true}, sequence(45)), 1},
      {"bmp 8-bit", Reader::Picture, bmpFile({3, 2, 8, false, greyPalette(16)}, Bytes{1, 2, 3, 4, 5, 6}), 1},
      {"tga run-length", Reader::Picture, writeTga(rgba, 5, 3)},
      {"tga", Reader::Picture, writeRawTga(rgba, 5, 3)},
      {"dds DXT1 mips", Reader::Dds, ddsFile({.width = 8, .height = 8, .mips = 4}, sequence(56))},
      {"dds DXT5", Reader::Dds, ddsFile({.width = 5, .height = 3, .fourCC = "DXT5"}, sequence(32))},
      {"dds DX10 BC1", Reader::Dds, ddsFile({.fourCC = "DX10", .dx10 = {{71, 3, 0, 1, 0}}}, sequence(8))},
      {"dds A8R8G8B8", Reader::Dds,
       ddsFile({.width = 3, .height = 2, .pixelFlags = 0x41, .bits = 32, .r = 0xff0000, .g = 0xff00, .b = 0xff,
                .a = 0xff000000},
               sequence(24))},
      {"dds R5G6B5", Reader::Dds,
       ddsFile({.width = 3, .height = 2, .pixelFlags = 0x40, .bits = 16, .r = 0xf800, .g = 0x7e0, .b = 0x1f},
               sequence(12))},
      // Only the first level is used, but the others are declared.
      {"dds X8R8G8B8 mips", Reader::Dds,
       ddsFile({.width = 4, .height = 2, .mips = 3, .pixelFlags = 0x40, .bits = 32, .r = 0xff0000, .g = 0xff00,
                .b = 0xff},
               sequence(44))},
      {"wav mono 16", Reader::Wav, riffWave({{"fmt ", fmtBody(1, 22050, 16)}, {"data", sequence(40)}})},
      {"wav odd chunks", Reader::Wav,
       riffWave({{"LIST", sequence(5)}, {"fmt ", fmtBody(2, 8000, 8)}, {"data", sequence(9)}}), 1},
      {"wav extensible", Reader::Wav, riffWave({{"fmt ", fmtExtensible(2, 44100, 16)}, {"data", sequence(16)}})},
      {"height map 8-bit", Reader::HeightMap, bmpFile({3, 2, 8, false, greyPalette(8)}, Bytes{1, 2, 3, 4, 5, 6}), 1},
      {"height map 24-bit top-down", Reader::HeightMap, bmpFile({3, 2, 24, true}, sequence(18)), 3},
  };
  // Every DDS is also a picture.
  for (std::size_t i = 0, n = f.size(); i < n; ++i)
    if (f[i].reader == Reader::Dds) f.push_back({f[i].name, Reader::Picture, f[i].bytes});
  return f;
}

// Decodes with the fixture's reader. A failure must say why; a success must be
// self-consistent, so that callers can trust sizes without checking again.
void decodeSafely(Reader reader, const Bytes& bytes, bool* decoded = nullptr) {
  // The ASSERTs here leave only this function, and then `decoded` is not written. Callers must
  // check HasFatalFailure() before using the result or going on.
  std::string error;
  bool ok = false;
  switch (reader) {
    case Reader::Picture:
    case Reader::Dds: {
      const auto pic = reader == Reader::Dds ? media::decodeDds(bytes, &error) : media::decodePicture(bytes, &error);
      ok = pic.has_value();
      if (pic) {
        ASSERT_GT(pic->width, 0);
        ASSERT_GT(pic->height, 0);
        if (pic->format == media::Picture::Format::RGBA8) {
          // The cast comes first so that the product is computed in size_t and cannot overflow an
          // int on damaged sizes.
          ASSERT_EQ(pic->rgba.size(), std::size_t(pic->width) * pic->height * 4);
          ASSERT_TRUE(pic->levels.empty());
        } else {
          ASSERT_TRUE(pic->rgba.empty());
          ASSERT_FALSE(pic->levels.empty());
          const std::size_t block = pic->format == media::Picture::Format::DXT1 ? 8 : 16;
          // Level 0 must match the declared size in whole blocks: 5x3 in DXT5 gives 2 x 1 x 16 =
          // 32 bytes.
          ASSERT_EQ(pic->levels[0].size(), std::size_t((pic->width + 3) / 4) * ((pic->height + 3) / 4) * block);
        }
      }
      break;
    }
    case Reader::Wav: {
      const auto wave = media::decodeWav(bytes, &error);
      ok = wave.has_value();
      if (wave) {
        ASSERT_TRUE(wave->channels == 1 || wave->channels == 2);
        ASSERT_TRUE(wave->bitsPerSample == 8 || wave->bitsPerSample == 16);
        ASSERT_GT(wave->sampleRate, 0);
        // Sound data is copied from the file, so it can never be longer. A reader that trusted a
        // claimed chunk size would break this.
        ASSERT_LE(wave->pcm.size(), bytes.size());
      }
      break;
    }
    case Reader::HeightMap: {
      const auto map = media::decodeHeightMap(bytes, &error);
      ok = map.has_value();
      if (map) {
        ASSERT_GT(map->width, 0);
        ASSERT_GT(map->height, 0);
        ASSERT_EQ(map->values.size(), std::size_t(map->width) * map->height);
      }
      break;
    }
  }
  if (!ok) {
    ASSERT_FALSE(error.empty());
  }
  // Tells the truncation test which way it went; the random test passes no pointer, as either
  // outcome is acceptable there.
  if (decoded) *decoded = ok;
}

TEST(MediaDamagedFiles, FixturesAreValid) {
  // The damage tests mean little if a fixture is refused when whole. The truncation test stops one
  // byte short of the full length, so this is where the complete files are decoded.
  for (const Fixture& f : validFixtures()) {
    SCOPED_TRACE(f.name);
    std::string error;
    bool ok = false;
    switch (f.reader) {
      case Reader::Picture: ok = media::decodePicture(f.bytes, &error).has_value(); break;
      case Reader::Dds: ok = media::decodeDds(f.bytes, &error).has_value(); break;
      case Reader::Wav: ok = media::decodeWav(f.bytes, &error).has_value(); break;
      case Reader::HeightMap: ok = media::decodeHeightMap(f.bytes, &error).has_value(); break;
    }
    EXPECT_TRUE(ok) << error;
  }
}

// A file that ends before the data its header declares is refused, at every
// length: no picture partly black, no sound cut short.
TEST(MediaDamagedFiles, TruncatedAtEveryLengthIsRefusedUntilTheDataIsWhole) {
  for (const Fixture& f : validFixtures()) {
    SCOPED_TRACE(f.name);
    // Keeps the subtraction below from wrapping round, as both numbers are unsigned.
    ASSERT_LT(f.slack, f.bytes.size());
    for (std::size_t n = 0; n < f.bytes.size(); ++n) {
      SCOPED_TRACE(n);
      // A copy of exactly n bytes, so that the sanitizers see any read past it.
      const Bytes cut(f.bytes.begin(), f.bytes.begin() + n);
      bool decoded = false;
      decodeSafely(f.reader, cut, &decoded);
      if (HasFatalFailure()) return;
      // The 24-bit BMP of 5x3 has 54 + 48 = 102 bytes and a slack of 1, so it must fail up to 100
      // bytes and decode at 101. With no slack, every length tried here must fail.
      EXPECT_EQ(decoded, n >= f.bytes.size() - f.slack);
    }
  }
}

TEST(MediaDamagedFiles, BytesFlippedAndOverwritten) {
  // The fixed seed repeats the same edits on every run, so the fixture name and round in a failure
  // identify the file. One generator serves all fixtures in turn, so adding or resizing one
  // changes the edits for those after it.
  std::mt19937 rng(20240611);
  // Values at the edges of a byte's signed and unsigned ranges, likely to turn a size into zero, a
  // negative or a huge number.
  const std::uint8_t loud[] = {0x00, 0xff, 0x7f, 0x80, 0x01, 0xfe};
  for (const Fixture& f : validFixtures()) {
    SCOPED_TRACE(f.name);
    for (int round = 0; round < 400; ++round) {
      SCOPED_TRACE(round);
      Bytes b = f.bytes;
      // One to four edits, which may fall on the same byte and partly undo each other.
      const int edits = 1 + int(rng() % 4);
      for (int e = 0; e < edits; ++e) {
        // Headers are where the sizes live: aim half of the edits at the first 160 bytes.
        const std::size_t limit = (rng() & 1) ? std::min<std::size_t>(b.size(), 160) : b.size();
        const std::size_t at = rng() % limit;
        switch (rng() % 4) {
          // Flips a single bit, 0 to 7, so the byte is certain to change; the other kinds may
          // write the value already there.
          case 0: b[at] ^= std::uint8_t(1u << (rng() % 8)); break;
          case 1: b[at] = std::uint8_t(rng()); break;
          case 2: b[at] = loud[rng() % std::size(loud)]; break;
          // The field need not be aligned and is cut off at the end of the file. About half of its
          // bytes become 0xff, which makes very large sizes common.
          case 3:  // a whole 32-bit field, as sizes and counts are
            for (std::size_t k = at; k < std::min(b.size(), at + 4); ++k) b[k] = (rng() & 1) ? 0xff : std::uint8_t(rng());
            break;
        }
      }
      // Damage to pixel or sound bytes can leave a valid file, so neither success nor failure is
      // demanded, only that the result is consistent or the error explained.
      decodeSafely(f.reader, b);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

/*
 * Checks the PNG writer and the picture decoder, together and against sample pictures on disk. A
 * small picture built in memory goes through EncodePng or WritePng and back through DecodeImage,
 * which must give four bytes a pixel with row 0 at the bottom. Damaged or foreign bytes must come
 * back as an error with no pixels. The tests need a writable build folder and the sample pictures
 * in the source tree.
 */
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/image/Image.h"

namespace engine {
namespace {

// 3x2 picture whose pixels all differ, so a flipped or shifted decode shows.
Image MakeTestImage() {
    Image image;
    image.width = 3;
    image.height = 2;
    image.pixels.resize(3 * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = image.At(x, y);
            // Red tells the column and green the row, and alpha varies as well: pixel (2, 1) holds
            // 80, 100, 7, 225.
            p[0] = uint8_t(40 * x);
            p[1] = uint8_t(100 * y);
            p[2] = 7;
            p[3] = uint8_t(255 - 10 * (x + y));
        }
    return image;
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndBottomLeftOrigin) {
    Image image = MakeTestImage();
    std::vector<uint8_t> png = EncodePng(image);
    ASSERT_FALSE(png.empty());
    DecodedImage decoded = DecodeImage(png);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.width, 3);
    EXPECT_EQ(decoded.image.height, 2);
    // Comparing the whole buffer covers alpha too. The same flip in encoder and decoder would
    // cancel out here, so the ffmpeg pictures further down fix the row order on their own.
    EXPECT_EQ(decoded.image.pixels, image.pixels);
}

TEST(ImageTest, PngFileRowsRunTopToBottom) {
    // Row 0 of a PNG file is the top of the picture, which is y = height - 1 here.
    Image image = MakeTestImage();
    auto file = std::filesystem::path(RAGSWING_BINARY_DIR) / "image_test_rows.png";
    std::string error;
    ASSERT_TRUE(WritePng(file, image, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    DecodedImage decoded = DecodeImage(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.image.At(0, 1)[1], 100);  // green 100 marks the upper row
    EXPECT_EQ(decoded.image.At(2, 0)[0], 80);
    std::filesystem::remove(file);
}

// A file that can't be opened gives an empty vector. DecodeImage reports an error for that, so a
// missing sample fails its test under its file name.
std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

TEST(ImageTest, DecodesEveryPictureKindToRgbaWithTheTopRowLast) {
    // 16x16 pictures, red above blue, written by ffmpeg in several encodings.
    const struct {
        const char* file;
        int top[3], bottom[3];  // expected colours; JPEG and grey are approximate
    } cases[] = {
        {"top-red.jpg", {254, 0, 0}, {0, 0, 254}},
        {"top-red-alpha.png", {255, 0, 0}, {0, 0, 255}},
        {"top-red-16bit.png", {255, 0, 0}, {0, 0, 255}},
        {"top-red-palette.png", {255, 0, 0}, {0, 0, 255}},
        {"top-red-gray.png", {76, 76, 76}, {29, 29, 29}},
    };
    for (const auto& c : cases) {
        DecodedImage d = DecodeImage(
            ReadFile(std::filesystem::path(RAGSWING_SOURCE_DIR "/tests/image/data") / c.file));
        ASSERT_TRUE(d.ok()) << c.file << ": " << d.error;
        ASSERT_EQ(d.image.width, 16) << c.file;
        ASSERT_EQ(d.image.height, 16) << c.file;
        for (int k = 0; k < 3; ++k) {
            // Grey is the weighted brightness of each colour: 0.299 * 255 is about 76 for red,
            // 0.114 * 255 about 29 for blue. The tolerance of 12 takes in rounding and JPEG loss
            // but still tells red from blue.
            EXPECT_NEAR(d.image.At(8, 15)[k], c.top[k], 12) << c.file << " top channel " << k;
            EXPECT_NEAR(d.image.At(8, 0)[k], c.bottom[k], 12) << c.file << " bottom channel " << k;
        }
        EXPECT_EQ(d.image.At(3, 3)[3], 255) << c.file;
    }
}

TEST(ImageTest, BadBytesGiveAnErrorNeverACrash) {
    std::vector<uint8_t> png = EncodePng(MakeTestImage());
    std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<uint8_t> corrupt = png;
    // The signature and header chunk fill the first 33 bytes and the closing IEND chunk the last
    // 12. Both stay whole, so the decoder gets past the header and meets the damage behind it.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    // A PNG header claiming 100000 x 100000 pixels.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    // Width sits at bytes 16 to 19 and height at 20 to 23, high byte first: 0x000186A0 is 100000.
    // Such a picture would take 40 GB at four bytes a pixel.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    const std::vector<uint8_t> jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'};
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const std::vector<uint8_t> text = {'<', 'h', 't', 'm', 'l', '>'};

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"html page", text},
        {"gif", gif},
        {"truncated png", truncated},
        {"corrupt png", corrupt},
        {"huge png header", huge},
        {"jpeg header only", jpegStart},
    };
    for (const auto& c : cases) {
        DecodedImage decoded = DecodeImage(c.bytes);
        EXPECT_FALSE(decoded.ok()) << c.name;
        EXPECT_TRUE(decoded.image.empty()) << c.name;
        EXPECT_TRUE(decoded.image.pixels.empty()) << c.name;
    }
}

TEST(ImageTest, WritePngReportsUnwritableFileAndEmptyPicture) {
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", MakeTestImage(), &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
    // The folder is the one written to above, so the refusal here comes from the picture having no
    // pixels.
    EXPECT_FALSE(WritePng(std::filesystem::path(RAGSWING_BINARY_DIR) / "e.png", Image{}, &error));
}

}  // namespace
}  // namespace engine

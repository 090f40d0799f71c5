/*
 * Checks the MD5 class against known digests, and GetMD5Hex(), which digests text. An MD5 object
 * goes through update() any number of times, then finalize() once, and only then hands out its
 * digest as hex or raw bytes. The tests cover that order, input cut at different places, and calls
 * made out of order.
 */
#include "common/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes one message through the whole cycle on a new object, since a finalized one accepts no more
// data.
std::string Digest(const std::string& message)
{
    MD5 md5;
    md5.update(reinterpret_cast<const unsigned char*>(message.data()),
               static_cast<uint32_t>(message.size()));
    md5.finalize();
    return md5.hex_digest();
}

} // namespace

// The test suite of RFC 1321, in upper case.
TEST(MD5, ReferenceValues)
{
    const struct { const char* message; const char* digest; } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(c.message), c.digest) << c.message;
}

// Padding adds one marker byte and an 8-byte length, and blocks are 64 bytes. So 55 bytes just fit
// one block (55 + 1 + 8 = 64), 56 need a second, 63 leave room for the marker only, and 64 put all
// padding in a block of its own.
TEST(MD5, PaddingBounds)
{
    // Values computed independently (coreutils md5sum).
    const struct { size_t length; const char* digest; } cases[] = {
        {55, "EF1772B6DFF9A122358552954AD0DF65"},
        {56, "3B0C8AC703F828B04C6C197006D17218"},
        {63, "B06521F39153D618550606BE297466D5"},
        {64, "014842D480B571495A4A0363793F7367"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(std::string(c.length, 'a')), c.digest) << c.length;
}

TEST(MD5, UpdateInPiecesEqualsOneUpdate)
{
    // Two full blocks and one byte. The fill pattern repeats only after 256 bytes, so no two bytes
    // here are equal and a lost or swapped one changes the digest.
    std::vector<unsigned char> bytes(129);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 3);
    MD5 whole;
    whole.update(bytes.data(), static_cast<uint32_t>(bytes.size()));
    whole.finalize();
    MD5 pieces;
    // The pieces leave a block partly filled, then fill it exactly (1 + 63 = 64), then pass one
    // full block and a single byte that waits for finalize().
    pieces.update(bytes.data(), 1);
    pieces.update(bytes.data() + 1, 63);
    pieces.update(bytes.data() + 64, 65);
    pieces.finalize();
    EXPECT_EQ(pieces.hex_digest(), whole.hex_digest());
    EXPECT_EQ(pieces.raw_digest(), whole.raw_digest());
    EXPECT_EQ(whole.raw_digest().size(), 16u);
}

TEST(MD5, MisuseIsReportedOnStandardErrorOnly)
{
    MD5 md5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(md5.hex_digest(), "");
    EXPECT_EQ(md5.raw_digest(), "");
    std::string early = testing::internal::GetCapturedStderr();
    EXPECT_NE(early.find("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"),
              std::string::npos);
    EXPECT_NE(early.find("MD5::raw_digest:  Can't get digest"), std::string::npos);

    const unsigned char secret[] = "hunter2";
    // The length 7 leaves out the literal's terminating zero.
    md5.update(secret, 7);
    md5.finalize();
    // Taken before the misuse, to show below that the refused calls leave the digest unchanged.
    const std::string digest = md5.hex_digest();
    testing::internal::CaptureStderr();
    md5.finalize();
    md5.update(secret, 7);
    std::string late = testing::internal::GetCapturedStderr();
    // Compared as a whole, so each call reports exactly one line, in call order.
    EXPECT_EQ(late, "MD5::finalize:  Already finalized this digest!\n"
                    "MD5::update:  Can't update a finalized digest!\n");
    EXPECT_EQ(md5.hex_digest(), digest);
    EXPECT_EQ(late.find("hunter2"), std::string::npos);
}

TEST(MD5, TextIsDigestedAsUtf8)
{
    EXPECT_EQ(GetMD5Hex(wxString()), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(GetMD5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // "пароль" is 12 bytes of UTF-8.
    EXPECT_EQ(GetMD5Hex(wxString::FromUTF8("пароль")),
              wxString(Digest("\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C")));
    // A fixed value, because the check above runs the same MD5 code on both sides.
    EXPECT_EQ(GetMD5Hex(wxString::FromUTF8("пароль")), "E242F36F4F95F12966DA8FA2EFD59992");
}

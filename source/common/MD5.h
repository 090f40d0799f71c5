// MD5 message digest (RFC 1321).
//
// Passwords are never stored: the user table keeps the digest of the
// password's UTF-8 bytes as 32 upper-case hexadecimal digits, and the digest
// of the empty text means "no password". Misuse of the class (updating or
// finalizing twice, reading the digest too early) is reported on standard
// error only, with a fixed message that never contains message bytes or a
// digest.
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

class MD5
{
public:
    // A digest of the empty message so far.
    MD5();

    // Adds `length` bytes to the message. Ignored (with a message on standard
    // error) once the digest is finalized.
    void update(const unsigned char* input, uint32_t length);
    // Appends the padding and the bit count and computes the digest. A second
    // call changes nothing and writes a message on standard error.
    void finalize();

    // The 16 digest bytes; empty before finalize().
    std::string raw_digest() const;
    // The digest as 32 upper-case hexadecimal digits; empty before finalize().
    std::string hex_digest() const;

private:
    void transform(const unsigned char block[64]);

    uint32_t state[4];         // chaining values A, B, C, D
    uint32_t count[2];         // message length in bits modulo 2^64, low word first
    unsigned char buffer[64];  // bytes of the current incomplete block
    unsigned char digest[16];  // the finished digest, valid once finalized
    unsigned char finalized;   // 1 after finalize()
};

// The MD5 digest of the text's UTF-8 bytes (up to a NUL character, if the
// text holds one), as 32 upper-case hexadecimal digits.
wxString GetMD5Hex(const wxString& text);

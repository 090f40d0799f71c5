#include "dbengine/format/PackedText.h"

#include <cstring>
#include <utility>

TPackedText& TPackedText::operator=(const TPackedText& other)
{
    if (this != &other)
        AssignBytes(other.Utf8());
    return *this;
}

TPackedText& TPackedText::operator=(TPackedText&& other) noexcept
{
    if (this != &other) {
        Free();
        m_data = other.m_data;
        other.m_data = 0;
    }
    return *this;
}

TPackedText& TPackedText::operator=(const wxString& text)
{
    Assign(text.utf8_str());
    return *this;
}

TPackedText TPackedText::FromUtf8(std::string_view bytes)
{
    TPackedText text;
    text.AssignBytes(bytes);
    return text;
}

wxString TPackedText::ToString() const
{
    const std::string_view bytes = Utf8();
    return bytes.empty() ? wxString() : wxString::FromUTF8(bytes.data(), bytes.size());
}

std::string_view TPackedText::Utf8() const
{
    if (m_data == 0)
        return std::string_view();
    const unsigned char* at = reinterpret_cast<const unsigned char*>(m_data & ~kBorrowed);
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *at++;
        length |= size_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return std::string_view(reinterpret_cast<const char*>(at), length);
}

void TPackedText::AssignBytes(std::string_view bytes)
{
    // Made before the old bytes go: `bytes` may be this text's own.
    char* block = nullptr;
    if (!bytes.empty()) {
        block = new char[EncodedSize(bytes.size())];
        Encode(block, bytes);
    }
    Free();
    m_data = reinterpret_cast<uintptr_t>(block);
}

void TPackedText::Free()
{
    if (m_data != 0 && !(m_data & kBorrowed))
        delete[] reinterpret_cast<char*>(m_data);
    m_data = 0;
}

size_t TPackedText::EncodedSize(size_t length)
{
    size_t size = 1;
    for (size_t rest = length >> 7; rest != 0; rest >>= 7)
        ++size;
    return size + length;
}

char* TPackedText::Encode(char* at, std::string_view bytes)
{
    size_t length = bytes.size();
    while (length >= 0x80) {
        *at++ = char(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *at++ = char(length);
    std::memcpy(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

TPackedText TPackedTextStore::Add(std::string_view bytes)
{
    TPackedText text;
    if (bytes.empty())
        return text;
    const size_t size = TPackedText::EncodedSize(bytes.size());
    // A text longer than a block (no comment a table field holds) owns its
    // bytes.
    if (size > kBlockSize) {
        text.AssignBytes(bytes);
        return text;
    }
    // Texts begin at even addresses, where the borrowed mark has room.
    m_used += m_used & 1;
    if (m_used + size > kBlockSize) {
        m_blocks.emplace_back(new char[kBlockSize]);
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    TPackedText::Encode(at, bytes);
    m_used += size;
    text.m_data = reinterpret_cast<uintptr_t>(at) | TPackedText::kBorrowed;
    return text;
}

void TPackedTextStore::Clear()
{
    m_blocks.clear();
    m_used = kBlockSize;
}

void TPackedTextStore::Swap(TPackedTextStore& other)
{
    m_blocks.swap(other.m_blocks);
    std::swap(m_used, other.m_used);
}

void TPackedTextStore::Take(TPackedTextStore& other)
{
    if (other.m_blocks.empty())
        return;
    // The other's last block, partly used, becomes this store's last: new
    // texts go on filling it, and a block of this store left partly used
    // stays so.
    for (auto& block : other.m_blocks)
        m_blocks.push_back(std::move(block));
    m_used = other.m_used;
    other.m_blocks.clear();
    other.m_used = kBlockSize;
}

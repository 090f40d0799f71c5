// A text kept in memory as its UTF-8 bytes behind a single pointer, for the
// members that a table holds once per record of a long journal (the
// operations' comments). The toolkit's string takes 48 bytes of the record
// and four bytes per character on the heap; a million comments took more
// memory than all the rest of the journal.
//
// A text either owns its bytes (one heap block, freed with it) or borrows
// them from a TPackedTextStore, which holds the texts of a whole table read
// from its file in a few large blocks. A copy always owns its bytes, so a
// record copied out of a table never depends on the table's store; a move
// hands the bytes over as they are, so a borrowed text must not be moved
// into anything that outlives its store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <wx/string.h>

class TPackedText
{
public:
    TPackedText() = default;
    // The text's UTF-8 form (implicit, so that a record member takes a
    // toolkit string as the string member did).
    TPackedText(const wxString& text) { Assign(text.utf8_str()); }
    TPackedText(const TPackedText& other) { AssignBytes(other.Utf8()); }
    TPackedText(TPackedText&& other) noexcept : m_data(other.m_data) { other.m_data = 0; }
    ~TPackedText() { Free(); }

    TPackedText& operator=(const TPackedText& other);
    TPackedText& operator=(TPackedText&& other) noexcept;
    TPackedText& operator=(const wxString& text);

    // A text of these UTF-8 bytes, taken as they are.
    static TPackedText FromUtf8(std::string_view bytes);

    // The text as a toolkit string (implicit, so that the member reads as
    // the string member did).
    operator wxString() const { return ToString(); }
    wxString ToString() const;

    // The UTF-8 bytes; valid while the text is neither changed nor freed.
    std::string_view Utf8() const;
    bool empty() const { return m_data == 0; }

private:
    friend class TPackedTextStore;

    // Takes the bytes of a converted toolkit string.
    void Assign(const wxScopedCharBuffer& utf8) { AssignBytes(std::string_view(utf8.data(), utf8.length())); }
    // An owned copy of the bytes, replacing what the text held.
    void AssignBytes(std::string_view bytes);
    void Free();

    // The bytes as stored: a length (seven bits a byte, low bits first, the
    // top bit set on every byte but the last), then the UTF-8 bytes.
    static size_t EncodedSize(size_t length);
    static char* Encode(char* at, std::string_view bytes);

    // Set on m_data when the bytes belong to a store: stored texts begin
    // at even addresses, and so do heap blocks.
    static constexpr uintptr_t kBorrowed = 1;
    // 0 for the empty text; otherwise the address of the stored bytes, with
    // kBorrowed when they are not the text's own.
    uintptr_t m_data = 0;
};

// The bytes of many texts in a few large blocks, for the texts of one table
// read from its file: one allocation per block instead of one per text.
// Texts it made stay valid until Clear or the store's end.
class TPackedTextStore
{
public:
    TPackedTextStore() = default;
    TPackedTextStore(const TPackedTextStore&) = delete;
    TPackedTextStore& operator=(const TPackedTextStore&) = delete;

    // A text of these UTF-8 bytes whose bytes lie in the store.
    TPackedText Add(std::string_view bytes);
    // Frees every block; the texts made from it must be gone or unused.
    void Clear();
    // Exchanges the blocks of the two stores.
    void Swap(TPackedTextStore& other);
    // Takes over the blocks of `other`, which is left empty; the texts made
    // from either stay valid.
    void Take(TPackedTextStore& other);

private:
    // Bytes of a block: large enough that the blocks of a million comments
    // are a few hundred allocations.
    static constexpr size_t kBlockSize = size_t(1) << 16;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = kBlockSize;   // bytes taken of the last block
};

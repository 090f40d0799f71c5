// The operations' comments as UTF-8 in memory: the packed text and the store
// whose blocks the comments of a loaded table share, and the comment search
// over UTF-8, which must find what a plain find in the upper-cased text of
// the toolkit's string finds. Runs under the sanitizers too: the search
// walks raw bytes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dbengine/Filter.h"
#include "dbengine/format/PackedText.h"

namespace {

wxString U(const char* text) { return wxString::FromUTF8(text); }

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

// Texts of every UTF-8 length, with lengths on both sides of the step
// where the stored length takes a second byte, and an embedded NUL.
std::vector<wxString> SampleTexts()
{
    std::vector<wxString> texts = {wxString(),          "a",
                                   U("молоко 12"),      U("ёЁ σς Σ ÿŸ ą Ą"),
                                   U("中文 и 😀 emoji"), wxString(wxUniChar('x'), 127),
                                   wxString(wxUniChar('y'), 128), wxString(wxUniChar(0x0436), 9000)};
    texts.push_back(wxString("before") + wxUniChar(0) + "after");
    return texts;
}

} // namespace

TEST(PackedText, KeepsEveryTextOwnedBorrowedCopiedAndMoved)
{
    auto store = std::make_unique<TPackedTextStore>();
    std::vector<TPackedText> copies;
    for (const wxString& text : SampleTexts()) {
        SCOPED_TRACE(text.Left(20));
        const TPackedText owned(text);
        EXPECT_EQ(owned.ToString(), text);
        EXPECT_EQ(std::string(owned.Utf8()), Utf8(text));
        EXPECT_EQ(owned.empty(), text.empty());

        TPackedText borrowed = store->Add(Utf8(text));
        EXPECT_EQ(wxString(borrowed), text);
        // A copy owns its bytes, so it outlives the store.
        copies.push_back(borrowed);

        TPackedText moved(std::move(borrowed));
        EXPECT_EQ(moved.ToString(), text);
        EXPECT_TRUE(borrowed.empty());

        TPackedText assigned;
        assigned = owned;
        assigned = assigned;  // a text assigned to itself stays
        EXPECT_EQ(assigned.ToString(), text);
        assigned = TPackedText::FromUtf8(moved.Utf8());
        EXPECT_EQ(assigned.ToString(), text);
        assigned = U("другое");
        EXPECT_EQ(assigned.ToString(), U("другое"));
    }
    store.reset();
    const std::vector<wxString> texts = SampleTexts();
    ASSERT_EQ(copies.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(copies[i].ToString(), texts[i]);
}

TEST(PackedText, StoreHoldsManyTextsOverManyBlocks)
{
    TPackedTextStore store;
    std::vector<TPackedText> texts;
    for (int i = 0; i < 50000; ++i)
        texts.push_back(store.Add(Utf8(wxString::Format(U("комментарий %d"), i))));
    // One longer than a block, between the others.
    texts.push_back(store.Add(std::string(200000, 'z')));
    texts.push_back(store.Add("last"));
    for (int i = 0; i < 50000; i += 997)
        EXPECT_EQ(texts[size_t(i)].ToString(), wxString::Format(U("комментарий %d"), i));
    EXPECT_EQ(texts[50000].Utf8().size(), 200000u);
    EXPECT_EQ(texts[50001].ToString(), "last");

    // Swapped into another store, the bytes stay where they are.
    TPackedTextStore other;
    other.Swap(store);
    EXPECT_EQ(texts[49999].ToString(), wxString::Format(U("комментарий %d"), 49999));
    store.Add("after the swap");
    other.Clear();
    texts.clear();
}

// The search over UTF-8 against the plain find in the upper-cased text.
TEST(CommentSearch, FindsWhatTheUpperCasedTextContains)
{
    struct Case
    {
        const char* text;
        const char* needle;
        bool found;
    };
    const Case cases[] = {
        {"Молоко 2 литра", "молоко", true},
        {"молоко", "МОЛОКО", true},
        {"МоЛоКо", "оло", true},
        {"ёлка", "Ё", true},
        {"Ёжик", "ёж", true},
        {"ежик", "ёж", false},           // е and ё are different letters
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},   // σ and ς are both Σ
        {"οδός", "ΌΣ", true},
        {"ÿes", "Ÿ", true},             // a capital outside Latin-1
        {"Łódź", "ŁÓDŹ", true},
        {"Straße", "STRASSE", false},   // ß has no capital of its own here
        {"Straße", "straße", true},
        {"чек 12345", "234", true},
        {"чек 12345", "2345 ", false},
        {"", "a", false},
        {"abc", "", true},
        {"ab", "abc", false},
        {"中文 и 😀 emoji", "😀 E", true},
        {"中文 и 😀 emoji", "文 И", true},
        {"😀😀😀", "😀😃", false},
        {"кафе Café", "CAFÉ", true},
        {"жЖж", "ЖЖЖЖ", false},
        {"рыба", "ыба", true},          // the needle at the text's end
        {"хлеб", "хлеба", false},       // runs past the end
    };
    for (const Case& c : cases) {
        const wxString text = U(c.text);
        const wxString upper = UpperText(U(c.needle));
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
        EXPECT_EQ(UpperText(text).find(upper) != wxString::npos, c.found);
        EXPECT_EQ(TUpperNeedle(upper).FoundIn(Utf8(text)), c.found);
        EXPECT_EQ(ContainsUpper(text, upper), c.found);
    }
}

// Random texts over letters of every UTF-8 length, several of them with
// more than one small form of their capital.
TEST(CommentSearch, AgreesWithTheUpperCasedFindOnRandomTexts)
{
    const wxString alphabet = U("aAzσςΣёЁжЖÿŸĄą9 中😀");
    std::mt19937 random(3);
    const auto randomText = [&](size_t length) {
        wxString text;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.length()];
        return text;
    };
    for (int n = 0; n < 3000; ++n) {
        const wxString text = randomText(random() % 14);
        const wxString upper = UpperText(randomText(1 + random() % 3));
        // The bytes alone, without a NUL behind them, so that a read past
        // the end shows under the sanitizers.
        const std::string bytes = Utf8(text);
        const std::unique_ptr<char[]> exact(new char[bytes.empty() ? 1 : bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        ASSERT_EQ(TUpperNeedle(upper).FoundIn(std::string_view(exact.get(), bytes.size())),
                  UpperText(text).find(upper) != wxString::npos)
            << text << " / " << upper;
    }
}

/*
 * Turns plain text into fragments of HTML, with no state kept between calls. Long words must be
 * broken before escaping: BreakLongWords counts characters, so it could split an entity such as
 * &amp; in two.
 */
#include "common/HtmlText.h"

const char kHtmlPageEnd[] = "</body></html>";

wxString EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
    return out;
}

wxString BreakLongWords(const wxString& text, size_t longest)
{
    wxString out;
    out.reserve(text.length());
    size_t run = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        // With longest 3, "abcdefg" becomes "abc def g"; a run of exactly three stays whole, and 0
        // turns breaking off.
        if (!space && longest > 0 && run == longest) {
            out += ' ';
            run = 0;
        }
        run = space ? 0 : run + 1;
        out += c;
    }
    return out;
}

wxString HtmlIndent(int depth)
{
    wxString text;
    // A zero or negative depth gives an empty string.
    for (int i = 0; i < depth; ++i)
        text += "&nbsp;&nbsp;";
    return text;
}

wxString HtmlPageStart(const wxString& heading)
{
    return "<html><head></head><body><h2 align='center'>" + heading + "</h2>";
}

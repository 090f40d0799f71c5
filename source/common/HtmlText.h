// Pieces of the HTML that the printouts and saved reports are made of:
// escaping typed text, letting long words wrap, indenting tree rows, and the
// frame of a printed page.
#pragma once

#include <cstddef>

#include <wx/string.h>

// The text with "&", "<", ">", '"' and "'" written as HTML entities, so that
// a name or comment is printed as typed and never read as markup.
wxString EscapeHtml(const wxString& text);

// The text with a space put into every run of more than `longest`
// characters without one, so that the printed table can wrap it to the
// page's width (the HTML printer breaks lines only at spaces).
wxString BreakLongWords(const wxString& text, size_t longest);

// The indentation of a tree row's name at `depth`: two non-breaking spaces
// per level.
wxString HtmlIndent(int depth);

// The start of a printed page up to its centred heading, given as HTML
// (escaped by the caller); the page ends with kHtmlPageEnd.
wxString HtmlPageStart(const wxString& heading);
extern const char kHtmlPageEnd[];

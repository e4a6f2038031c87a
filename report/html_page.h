// The HTML report's page without its data: the document, its style sheet
// and its script, in UTF-8, cut in two where the data goes. The writer
// puts the listing's data, one JSON object, between the two: it is the
// text of a <script type="application/json"> element, which html_page.js
// reads. The build makes the definitions from report/html_page.html,
// html_page.css and html_page.js (cmake/embed_html_page.cmake).
#ifndef LISTVARS_REPORT_HTML_PAGE_H_
#define LISTVARS_REPORT_HTML_PAGE_H_

#include <string_view>

namespace listvars {

// The page up to the data, and from the data on.
extern const std::string_view kHtmlPageHead;
extern const std::string_view kHtmlPageTail;

}  // namespace listvars

#endif  // LISTVARS_REPORT_HTML_PAGE_H_

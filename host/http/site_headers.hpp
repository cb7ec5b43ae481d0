#pragma once

#include <vector>

#include "http/text.hpp"
#include "http/url_pattern.hpp"
#include "http/url_scope.hpp"

namespace mirevo::http {

// Headers the host adds for one allow-list entry (its Referer, a signed-in session's cookie
// and token). They go only to hops whose URL that entry matches: a redirect to another host
// must not carry a session or a Referer meant for someone else.
struct SiteHeaders {
  UrlScope where;
  HeaderList headers;  // names in lower case
};

// What one hop sends: `own` (the page's headers and the host's general ones), then the
// headers of the first entry of `sites` that matches `url`, if any.
[[nodiscard]] HeaderList hop_headers(const HeaderList& own, const std::vector<SiteHeaders>& sites,
                                     const UrlComponents& url);

}  // namespace mirevo::http

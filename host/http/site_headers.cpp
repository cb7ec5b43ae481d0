/*
 * Copies `own` and appends the headers of the first matching entry after it, without looking for
 * duplicate names.
 */
#include "http/site_headers.hpp"

namespace mirevo::http {

HeaderList hop_headers(const HeaderList& own, const std::vector<SiteHeaders>& sites, const UrlComponents& url) {
  HeaderList headers = own;
  for (const auto& site : sites) {
    if (!site.where.allows(url)) continue;
    headers.insert(headers.end(), site.headers.begin(), site.headers.end());
    break;
  }
  return headers;
}

}  // namespace mirevo::http

// GET /v1/time: the server's UTC time as "MM/dd/yyyy HH:mm:ss" (text/plain), the daily time that
// the fortune wheel's daily check reads. Open to everyone: it tells nothing but the time.
#include <ctime>

#include "server/api.h"

namespace server::api {

std::string TimeText(const Clock& clock) {
    int64_t ms = clock.NowMs();
    std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
    return text;
}

void RegisterTimeRoutes(Routes& http, std::shared_ptr<ApiContext> ctx) {
    http.Get("/v1/time", [ctx](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_content(TimeText(*ctx->clock), "text/plain");
    });
}

}  // namespace server::api

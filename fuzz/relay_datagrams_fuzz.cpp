// libFuzzer target: a stream of datagrams from four addresses into the relay's decisions. Data
// may only ever go between the two bound sides of the one allocation; control never goes anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/online/relay_wire.h"
#include "server/relay_state.h"

namespace relay = online::relay;

namespace {

// One allocation with both sides joined; made again when the inputs have moved its clock far.
struct World {
    std::shared_ptr<server::ManualClock> clock = std::make_shared<server::ManualClock>();
    std::shared_ptr<server::SettingsHub> settings = std::make_shared<server::SettingsHub>();
    server::RelayState state{clock, settings, std::make_shared<server::Logger>(server::LogLevel::Off), "127.0.0.1", 1};
    server::RelayServerData host, guest;
    int64_t startMs = clock->NowMs();

    World() {
        auto grant = state.CreateAllocation("host", 1, "");
        auto code = state.JoinCode("host", grant.value().allocationId);
        auto joined = state.Join("guest", code.value());
        host = grant.value().serverData;
        guest = joined.value().serverData;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<World> world;
    static int uses = 0;
    if (!world || ++uses >= 256 || world->clock->NowMs() - world->startMs > 30000) {
        world.reset();
        world = std::make_unique<World>();
        uses = 0;
    }
    auto& clock = world->clock;
    server::RelayState& state = world->state;
    const server::Endpoint at[4] = {{0x0100007F, 1000}, {0x0100007F, 1001}, {0x0100007F, 1002}, {0x0200007F, 1000}};
    std::vector<server::RelayOut> out;
    auto bind = [&](const server::RelayServerData& d, const server::Endpoint& e) {
        auto b = relay::MakeBind(d.key, d.allocationBytes, d.role, 1);
        state.OnDatagram(e, b.view(), out);
    };
    bind(world->host, at[0]);
    bind(world->guest, at[1]);

    // Each record: source index byte, length byte, then that many bytes (or what is left).
    size_t i = 0;
    while (i + 2 <= size) {
        const server::Endpoint& from = at[data[i] % 4];
        if (data[i] & 0x80) clock->Advance(5000);  // lets bindings expire now and then
        size_t len = data[i + 1];
        i += 2;
        len = std::min(len, size - i);
        std::span<const uint8_t> d(data + i, len);
        i += len;
        out.clear();
        auto to = state.OnDatagram(from, d, out);
        if (to) {
            if (relay::IsControl(d)) std::abort();
            bool pair = (from == at[0] && *to == at[1]) || (from == at[1] && *to == at[0]);
            if (!pair) std::abort();
        }
        for (const auto& o : out)
            if (!relay::ParseControl(o.datagram.view())) std::abort();  // the relay sends only valid control
        out.clear();
        state.Tick(out);
    }
    return 0;
}

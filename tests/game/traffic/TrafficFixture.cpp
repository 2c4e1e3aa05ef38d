/*
 * Ties the shield message to the handler that records each request.
 */
#include "TrafficFixture.h"

namespace traffictest {

LS_DEFINE_MESSAGES(ShieldLog, engine::Behaviour) {
    t.On(game::msg::OnShieldActive, &ShieldLog::OnShieldActive);
}

}  // namespace traffictest

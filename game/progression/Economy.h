#pragma once
// Arithmetic of the game's currencies: balances stop at the ends of the int range instead of wrapping
// (a huge pickup or a corrupt amount must never turn a fortune into a debt).
#include <climits>

namespace game::economy {

constexpr int AddSaturating(int a, int b) {
    const long long sum = static_cast<long long>(a) + static_cast<long long>(b);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace game::economy

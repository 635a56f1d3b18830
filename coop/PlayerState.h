// The replicated rescue state of an online penguin.
#pragma once
#include <cstdint>
#include <string>

enum class PlayerState : int32_t { Normal = 0, Fallen = 1, Rescuing = 2, AuthorityTransfer = 3 };

// The member's name ("Normal", "Fallen", ...), or the number for a value outside the enumeration.
std::string ToString(PlayerState state);

// OwnerNetworkAnimator: an animator synchroniser driven by the object's owner, so the animator
// bools set on the owner's device ("Ground", "Swimming") reach the other peer.
#pragma once
#include "platform/net/network_animator.h"

class OwnerNetworkAnimator : public net::NetworkAnimator {
  public:
    bool OnIsServerAuthoritative() const override { return false; }
};

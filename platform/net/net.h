// The networking library for shared scene objects (namespace net). Include this header.
//
//   network_manager.h    sessions, callbacks, spawned objects, the library's guarantees
//   network_object.h     identity, spawning, ownership and observers of a shared object
//   network_behaviour.h  procedures and the behaviour hooks
//   network_variable.h   replicated variables
//   network_list.h       replicated lists
//   scene_manager.h      scene loading over the network
//   named_messages.h     named messages
//   network_animator.h   animator parameters driven by the server or the owner
//   codec.h, buffer.h    the wire codecs, Reader and Writer
//   protocol.h           the library's own messages, byte by byte
//   transport.h          the transport interface; memory_transport.h and enet_transport.h
//
// Ownership of memory: the manager owns its transport; scene objects own their components;
// the manager keeps only weak references to objects (a destroyed object leaves every table).
#pragma once
#include "platform/net/buffer.h"
#include "platform/net/codec.h"
#include "platform/net/event.h"
#include "platform/net/named_messages.h"
#include "platform/net/network_animator.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_list.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/net/network_variable.h"
#include "platform/net/protocol.h"
#include "platform/net/scene_manager.h"
#include "platform/net/transport.h"

// The 2D physics layer over Box2D: include this to get all of it.
//
//   auto* go = engine::GameObject::Create("Crate");
//   auto* rb = go->AddComponent<physics::Rigidbody2D>();
//   go->AddComponent<physics::BoxCollider2D>()->setSize({1, 1});
//   rb->AddForce({0, 50}, physics::ForceMode2D::Impulse);
//   if (physics::Physics2D::OverlapCircle({0, 0}, 0.3f, physics::LayerMask::GetMask({"Water"}))) ...
#pragma once
#include "platform/physics/collider2d.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/shape_colliders.h"
#include "platform/physics/spring_joint2d.h"
#include "platform/physics/types.h"
#include "platform/physics/world.h"

// Skins: a leftover holder of twelve legacy skin names; changing a skin through it does nothing.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class Skins : public engine::Component {
public:
    static engine::Instance<Skins> instance;

    std::vector<std::string> skinPath{"Adelei", "Alien Penguin", "Blue",  "Chinstrap",    "Emperor", "Gentoo",
                                      "King",   "Pario",         "Penguin Gang", "Royal", "SubPenguin", "Zombi"};

    void Awake() override { instance = this; }
    // Changes no sprite.
    void ChangeSkin(int /*chosenId*/) {}
};

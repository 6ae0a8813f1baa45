#pragma once
// The whole game data catalog.
#include "tw/catalog/enums.hpp"
#include "tw/catalog/fingerprint.hpp"
#include "tw/catalog/item.hpp"
#include "tw/catalog/monster.hpp"
#include "tw/catalog/recipe.hpp"
#include "tw/catalog/rules.hpp"
#include "tw/catalog/skill.hpp"

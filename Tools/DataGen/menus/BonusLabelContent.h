#pragma once

class GameObject;
class ShopAuthoring;
namespace Cobblecart
{
class ShopProductButton;
}

// The shop card's ribbon telling how much more its pack gives per unit of money than the small
// pack: a drawn green ribbon with its translated text.
void AddShopBonusLabel(ShopAuthoring& authoring, GameObject& product, Cobblecart::ShopProductButton& offer);

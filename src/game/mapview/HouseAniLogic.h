// The house's own animation over the map picture, and on shops the fancy-shop decoration that
// fades in with its job.
#pragma once

class CDynamic;
class CSprite;

// Reads its plot from m_pData1; m_nData1 holds the model whose animation is loaded (-1 none).
int HouseAniLogic(CDynamic* sprite);
// The shop form, called by HouseAniLogic on shops.
int HouseAniFancyShopLogic(CSprite* sprite);

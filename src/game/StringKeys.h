// Every key of the English language strings (INFO/LANG-ENGLISH.FIF) with the kinds of the arguments
// its text is formatted with, one letter per conversion: "s" a text, "i" an integer; "" none.
#pragma once

struct StringKeyInfo {
  const char* key;
  const char* arguments;
};

inline constexpr StringKeyInfo kStringKeys[] = {
    {"THOUSANDS_SEPARATOR", ""},
    {"CURRENCY_SYMBOL", ""},
    {"CURRENCY_MULTIPLIER", ""},
    {"CURRENCY_DIVISOR", ""},
    {"CURRENCY_SYMBOL_AT_END", ""},
    {"GAME_TITLE", ""},
    {"MSG_ABOUT", "s"},
    {"ERROR_CANTINITVEX", ""},
    {"ERROR_DESKTOP_RESOLUTION", ""},
    {"ERROR_LOADGAME", ""},
    {"ERROR_SAVEGAME", ""},
    {"ERROR_NOUSERDATAFOLDER", ""},
    {"CANTRUNWINDOWED", ""},
    {"CANTSAVERIGHTNOW", ""},
    {"MSG_ENDCONFIRMATION", ""},
    {"MSG_QUITCONFIRMATION_PLAY", ""},
    {"MSG_SAVECONFIRM", ""},
    {"MSG_SAVECONFIRM2", ""},
    {"MSG_RESETHOMERECORDSCONFIRMATON", ""},
    {"FIS_USER_GUEST", ""},
};

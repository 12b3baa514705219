// What the service console shows, keeps and asks about for a line of text.

#include <gtest/gtest.h>

#include "core/console/ConsoleText.h"
#include "core/model/FieldCodec.h"
#include "core/util/Text.h"

using namespace brennic;
using namespace brennic::console;

TEST(ConsoleText, SecretValuesAreMaskedAndForgotten) {
    struct Case {
        const char* line;
        const char* masked;
        const char* kept;  // in the history
    };
    const Case cases[] = {
        {"ModemPIN 1234", "ModemPIN ********", "ModemPIN "},
        {"modempin 1234", "modempin ********", "modempin "},  // the logger's case or not
        {"ModemPIN=1234", "ModemPIN=********", "ModemPIN="},
        {"ModemPIN   12 34", "ModemPIN   ********", "ModemPIN   "},
        {"Password s3cret", "Password ********", "Password "},
        {"Password2 x", "Password2 ********", "Password2 "},  // a key of its own
        {"PasswordApn abc def", "PasswordApn ********", "PasswordApn "},
        {"PasswordConfig p", "PasswordConfig ********", "PasswordConfig "},
        {"  ModemPIN 9", "  ModemPIN ********", "  ModemPIN "},
        // Not secrets: other keys, a key inside a longer word, a key without a value.
        {"UserName tech", "UserName tech", "UserName tech"},
        {"MyModemPIN 12", "MyModemPIN 12", "MyModemPIN 12"},
        {"ModemPINs 12", "ModemPINs 12", "ModemPINs 12"},
        {"ModemPIN", "ModemPIN", "ModemPIN"},
        {"ModemPIN ", "ModemPIN ", "ModemPIN "},
        {"Modem?", "Modem?", "Modem?"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaskSecrets(c.line), c.masked) << c.line;
        EXPECT_EQ(ForgetSecrets(c.line), c.kept) << c.line;
    }
}

// Every secret of the field table is masked, so a new secret field needs no second list.
TEST(ConsoleText, EverySecretKeyOfTheFieldTableIsMasked) {
    int secrets = 0;
    for (const auto& keyed : fields::KeyedFields()) {
        const std::string line = WideToUtf8(keyed.info->key) + " value42";
        const std::string masked = MaskSecrets(line);
        if (keyed.info->secret) {
            ++secrets;
            EXPECT_EQ(masked.find("value42"), std::string::npos) << line;
        } else if (keyed.info->codec != fields::Codec::Part) {
            EXPECT_EQ(masked, line) << line;
        }
    }
    EXPECT_GE(secrets, 1);
}

TEST(ConsoleText, CommandsKeepOnlyWhatALineMayCarry) {
    const std::pair<const char*, const char*> cases[] = {
        {"System?", "System?"},
        {"  Name X  ", "Name X"},
        {"Name X\rSaveConfig", "Name XSaveConfig"},  // never two commands from one line
        {"Na\tme\n", "Na me"},                       // a TAB is a blank, other control characters go
        {"Name \x7f\x01X\xc3\xa9", "Name X"},
        {" \r\n ", ""},
    };
    for (const auto& [typed, sent] : cases) EXPECT_EQ(CleanCommand(typed), sent) << typed;
}

// The mask looks at the line that goes out: a TAB typed between a secret's key and its
// value must not glue them into a word the mask no longer knows.
TEST(ConsoleText, ASecretTypedWithControlCharactersIsMaskedAsItIsSent) {
    struct Case {
        const char* typed;
        const char* sent;
        const char* shown;
        const char* kept;
    };
    const Case cases[] = {
        {"ModemPIN\t4711", "ModemPIN 4711", "ModemPIN ********", "ModemPIN "},
        {"\tPassword\t\thunter2\t", "Password  hunter2", "Password  ********", "Password  "},
        {"ModemPIN=\t4711", "ModemPIN= 4711", "ModemPIN= ********", "ModemPIN= "},
        {"PasswordApn \x01\tap\x7fn", "PasswordApn  apn", "PasswordApn  ********", "PasswordApn  "},
    };
    for (const Case& c : cases) {
        const std::string sent = CleanCommand(c.typed);
        EXPECT_EQ(sent, c.sent) << c.typed;
        EXPECT_EQ(MaskSecrets(sent), c.shown) << c.typed;
        EXPECT_EQ(ForgetSecrets(sent), c.kept) << c.typed;
    }
}

TEST(ConsoleText, CommandsThatChangeMoreThanOneSettingAreKnown) {
    using K = CommandEffect::Kind;
    struct Case {
        const char* command;
        K kind;
        int port;
        uint32_t baud;
        uint32_t linkSpeed;
    };
    const Case cases[] = {
        {"SetDefaultConfig", K::ResetsDefaults, 0, 0, 0},
        {"setdefaultconfig", K::ResetsDefaults, 0, 0, 0},
        {"SaveConfig", K::SavesConfig, 0, 0, 0},
        {"Serial1 9600", K::ChangesSpeed, 1, 9600, 0},
        {"Serial2 19200", K::ChangesSpeed, 2, 19200, 19200},
        {"Serial2  38400 bps", K::ChangesSpeed, 2, 38400, 38400},
        {"Serial2 fast", K::ChangesSpeed, 2, 0, 0},  // asked about, but no speed to follow
        {"Serial2", K::Plain, 0, 0, 0},
        {"Serial2?", K::Plain, 0, 0, 0},
        {"Serial3 9600", K::Plain, 0, 0, 0},
        {"System?", K::Plain, 0, 0, 0},
        {"Name SaveConfig", K::Plain, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CommandEffect effect = EffectOf(c.command);
        EXPECT_EQ(effect.kind, c.kind) << c.command;
        EXPECT_EQ(effect.port, c.port) << c.command;
        EXPECT_EQ(effect.baud, c.baud) << c.command;
        EXPECT_EQ(LinkSpeedAfter(c.command), c.linkSpeed) << c.command;
    }
}

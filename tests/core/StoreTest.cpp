/*
 * Pins what ResetToDefaults puts into a ConfigurationStore and what it leaves alone, and how
 * DeviceModelForCode answers known and unknown codes. The first test resets a fresh store and
 * reads the defaults. The second edits a store between two resets, so each field shows whether the
 * reset restores it or keeps it.
 */
#include <gtest/gtest.h>

#include "core/model/ConfigurationStore.h"

using namespace brennic;

TEST(Defaults, PolynomialsSerialInputsAndInternalNames) {
    ConfigurationStore s;
    ResetToDefaults(s);
    EXPECT_EQ(s.Polynomial[0].A0, 0.0f);
    EXPECT_EQ(s.Polynomial[0].A1, 1.0f);
    EXPECT_EQ(s.Polynomial[0].A2, 0.0f);
    EXPECT_EQ(s.Polynomial[0].A3, 0.0f);
    // Only entry 0 has a nonzero coefficient, A1 = 1. The message prints i + 1, so entry 0 is the
    // P1 that Output[63].Poly names below.
    for (int i = 1; i < kPolynomialCount; ++i) {
        const auto& p = s.Polynomial[i];
        EXPECT_TRUE(p.A0 == 0 && p.A1 == 0 && p.A2 == 0 && p.A3 == 0) << "P" << i + 1;
    }
    EXPECT_EQ(s.Serial[0].BaudRate, L"9600");
    EXPECT_EQ(s.Serial[0].Driver, L"SOLINST");
    EXPECT_EQ(s.Serial[1].Address, L"01");
    EXPECT_EQ(s.Serial[1].BaudRate, L"19200");
    EXPECT_EQ(s.Serial[1].Parity, L"Even");
    EXPECT_EQ(s.Serial[1].Driver, L"BDSENSORS_LMP307");
    for (int i = 2; i < kSerialSlots; ++i) {
        EXPECT_EQ(s.Serial[i].BaudRate, L"115200");
        EXPECT_EQ(s.Serial[i].Parity, L"None");
        EXPECT_EQ(s.Serial[i].Driver, L"");
        EXPECT_EQ(s.Serial[i].Port, L"COM1");
    }
    EXPECT_EQ(s.Internal[0].Name, L"V3V");
    EXPECT_EQ(s.Internal[22].Name, L"RAIN_INT");
    EXPECT_EQ(s.Internal[23].Name, L"");
    EXPECT_EQ(s.System.Vref, 2500.0f);
    EXPECT_EQ(s.System.DisplaySize, L"Small (6 lines)");
    EXPECT_EQ(s.Modem.ModemMode, L"EMAIL");
    EXPECT_EQ(s.Extra.ReportFile, L"0");
    EXPECT_EQ(s.Extra.DataFormat2, L"Default");
    EXPECT_EQ(s.Pc.PcBaudRate, L"115200");
    EXPECT_EQ(s.Warning[5].Type, L"NONE");
    EXPECT_EQ(s.Output[63].Poly, L"P1");
}

TEST(Defaults, KeepsTheFieldsNewMustNotReset) {
    ConfigurationStore s;
    // The first reset gives a known start; the edits below are then judged by the second one.
    ResetToDefaults(s);
    s.Warning[3].Recipients[7] = 1;
    s.System.EwsEnabled = 1;
    s.System.Version = L"Version 2.13";
    s.System.LoggerClock.Year = L"2026";
    s.Modem.SmsNumbers[4] = L"+100";
    s.Pc.DeviceModel = L"Solvind";
    // Index 25 lies past the 23 default names (0 to 22), so this name must survive, while the edit
    // to index 2 must go back to VPOWER.
    s.Internal[25].Name = L"EXTRA";
    s.SensorLibrary[0].Mode = L"COUNT";
    s.SensorLibrary[0].Vect = 1;
    s.SerialDriverTable[0] = {1, 1, L"DRV"};
    // and some that must go back
    s.System.Name = L"LOG1";
    s.Internal[2].Name = L"CHANGED";
    s.Modem.Password = L"x";
    s.SensorLibrary[0].Name = L"PT100";

    ResetToDefaults(s);
    EXPECT_EQ(s.Warning[3].Recipients[7], 1);
    EXPECT_EQ(s.System.EwsEnabled, 1);
    EXPECT_EQ(s.System.Version, L"Version 2.13");
    EXPECT_EQ(s.System.LoggerClock.Year, L"2026");
    EXPECT_EQ(s.Modem.SmsNumbers[4], L"+100");
    EXPECT_EQ(s.Pc.DeviceModel, L"Solvind");
    EXPECT_EQ(s.Internal[25].Name, L"EXTRA");
    // A library entry is reset only in part: Mode and Vect stay, while Name and Range of the same
    // entry return to their defaults.
    EXPECT_EQ(s.SensorLibrary[0].Mode, L"COUNT");
    EXPECT_EQ(s.SensorLibrary[0].Vect, 1);
    EXPECT_EQ(s.SerialDriverTable[0].Name, L"DRV");

    EXPECT_EQ(s.System.Name, L"");
    EXPECT_EQ(s.Internal[2].Name, L"VPOWER");
    EXPECT_EQ(s.Modem.Password, L"");
    EXPECT_EQ(s.SensorLibrary[0].Name, L"");
    EXPECT_EQ(s.SensorLibrary[0].Range, L"2500");
}

TEST(DeviceModelTable, CodesAndGaps) {
    EXPECT_STREQ(DeviceModelForCode(L"05"), L"Solvind");
    EXPECT_STREQ(DeviceModelForCode(L"13"), L"Quorrex");
    // An unassigned code gives a null pointer, so callers must test the result before using it as
    // text. The match is on the text, not the number: 05 is known but 5 is not.
    EXPECT_EQ(DeviceModelForCode(L"11"), nullptr);
    EXPECT_EQ(DeviceModelForCode(L"5"), nullptr);
}

#pragma once

// One list of every field of every record, by its name. The snapshot writer and reader
// both walk these lists, so a field is named in exactly one place.

#include "model/ConfigurationStore.h"

namespace brennic::fields {

// Marks an int32 field that holds 0 or 1.
struct Flag {
    int32_t& value;
};

template <class V> void Visit(AnalogChannel& r, V& v) {
    v("Measure", Flag{r.Measure});
    v("Ratio", Flag{r.Ratio});
    v("Vect", Flag{r.Vect});
    v("Range", r.Range);
    v("Polarity", r.Polarity);
    v("Sensor", r.Sensor);
    v("Poly", r.Poly);
    v("Output", r.Output);
}

template <class V> void Visit(DigitalChannel& r, V& v) {
    v("Measure", Flag{r.Measure});
    v("Mode", r.Mode);
    v("Sensor", r.Sensor);
    v("Poly", r.Poly);
    v("Output", r.Output);
}

template <class V> void Visit(InternalChannel& r, V& v) {
    v("Name", r.Name);
    v("Poly", r.Poly);
    v("Output", r.Output);
    v("Input1", r.Input1);
    v("Input2", r.Input2);
}

template <class V> void Visit(SerialInput& r, V& v) {
    v("Measure", Flag{r.Measure});
    v("Port", r.Port);
    v("BaudRate", r.BaudRate);
    v("DataBits", r.DataBits);
    v("Parity", r.Parity);
    v("StopBits", r.StopBits);
    v("Driver", r.Driver);
    v("Address", r.Address);
}

template <class V> void Visit(OutputChannel& r, V& v) {
    v("Input", r.Input);
    v("Min", Flag{r.Min});
    v("Max", Flag{r.Max});
    v("SDev", Flag{r.SDev});
    v("Vect", Flag{r.Vect});
    v("Poly", r.Poly);
    v("Alias", r.Alias);
}

template <class V> void Visit(PolynomialEntry& r, V& v) {
    v("A0", r.A0);
    v("A1", r.A1);
    v("A2", r.A2);
    v("A3", r.A3);
}

template <class V> void Visit(WarningRule& r, V& v) {
    v("Input", r.Input);
    v("Type", r.Type);
    v("MeasInterval", r.MeasInterval);
    v("LogInterval", r.LogInterval);
    v("ModemInterval", r.ModemInterval);
    v("Alarm", r.Alarm);
    v("Units", r.Units);
    v("Recipients", r.Recipients);
}

template <class V> void Visit(LoggerClock& r, V& v) {
    v("Day", r.Day);
    v("Month", r.Month);
    v("Year", r.Year);
    v("Hour", r.Hour);
    v("Minute", r.Minute);
    v("Second", r.Second);
}

template <class V> void Visit(SystemSettings& r, V& v) {
    v("SerialNumber", r.SerialNumber);
    v("Name", r.Name);
    v("MeasInterval", r.MeasInterval);
    v("MeasDelay", r.MeasDelay);
    v("LogInterval", r.LogInterval);
    v("RepInterval", r.RepInterval);
    v("Vref", r.Vref);
    v("Serial1", r.Serial1);
    v("Serial2", r.Serial2);
    v("DataFormat", r.DataFormat);
    v("RS485", Flag{r.RS485});
    v("RS485Address", r.RS485Address);
    v("EwsEnabled", Flag{r.EwsEnabled});
    v("Version", r.Version);
    v("DisplaySize", r.DisplaySize);
    v("SetLoggerTime", Flag{r.SetLoggerTime});
    v.Record("LoggerClock", r.LoggerClock);
}

template <class V> void Visit(ModemSettings& r, V& v) {
    v("ModemInterval", r.ModemInterval);
    v("ModemOnHour", r.ModemOnHour);
    v("ModemOnMinute", r.ModemOnMinute);
    v("ModemOnDuration", r.ModemOnDuration);
    v("TimeZone", r.TimeZone);
    v("ModemPIN", r.ModemPIN);
    v("ModemNumber", r.ModemNumber);
    v("APN", r.APN);
    v("IP", r.IP);
    v("UserName", r.UserName);
    v("Password", r.Password);
    v("EmailFrom", r.EmailFrom);
    v("EmailTo", r.EmailTo);
    v("TimeServer", r.TimeServer);
    v("ModemMode", r.ModemMode);
    v("SmsCenter", r.SmsCenter);
    v("IPConnect", r.IPConnect);
    v("IPConfig", r.IPConfig);
    v("UserNameConfig", r.UserNameConfig);
    v("PasswordConfig", r.PasswordConfig);
    v("UserNameApn", r.UserNameApn);
    v("PasswordApn", r.PasswordApn);
    v("SmsNumbers", r.SmsNumbers);
}

template <class V> void Visit(ExtraSettings& r, V& v) {
    v("Latitude", r.Latitude);
    v("Longitude", r.Longitude);
    v("Altitude", r.Altitude);
    v("PSLevel", r.PSLevel);
    v("ReportFile", r.ReportFile);
    v("ModemDebug", r.ModemDebug);
    v("DataFormat2", r.DataFormat2);
    v("IP2", r.IP2);
    v("UserName2", r.UserName2);
    v("Password2", r.Password2);
    v("WmoId", r.WmoId);
    v("IPReport", r.IPReport);
    v("ReportServerType", r.ReportServerType);
    v("NetworkType", r.NetworkType);
}

template <class V> void Visit(PcLink& r, V& v) {
    v("PcComPort", r.PcComPort);
    v("PcBaudRate", r.PcBaudRate);
    v("SetSystemTime", Flag{r.SetSystemTime});
    v("DeviceModel", r.DeviceModel);
    v("ComPortAvailable", r.ComPortAvailable);
    v("SerialDevices", r.SerialDevices);
}

template <class V> void Visit(SensorEntry& r, V& v) {
    v("Kind", r.Kind);
    v("Name", r.Name);
    v("Polarity", r.Polarity);
    v("Range", r.Range);
    v("Mode", r.Mode);
    v("Ratio", Flag{r.Ratio});
    v("Vect", Flag{r.Vect});
    v("Coefficients", r.Coefficients);
    v("Channels", r.Channels);
}

template <class V> void Visit(SerialDriverEntry& r, V& v) {
    v("Number", r.Number);
    v("Kind", r.Kind);
    v("Name", r.Name);
}

// The records of the store, by the names the snapshot uses as keys.
template <class V> void Visit(ConfigurationStore& s, V& v) {
    v.Table("AnalogChannel", s.Analog);
    v.Table("DigitalChannel", s.Digital);
    v.Table("InternalChannel", s.Internal);
    v.Table("SerialInput", s.Serial);
    v.Table("OutputChannel", s.Output);
    v.Table("PolynomialEntry", s.Polynomial);
    v.Table("WarningRule", s.Warning);
    v.Record("SystemSettings", s.System);
    v.Record("ModemSettings", s.Modem);
    v.Record("ExtraSettings", s.Extra);
    v.Record("PcLink", s.Pc);
    v.Table("SensorLibrary", s.SensorLibrary);
    v.Table("SerialDriverTable", s.SerialDriverTable);
}

}  // namespace brennic::fields

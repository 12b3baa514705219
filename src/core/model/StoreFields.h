#pragma once

// The walk over every field of every record, for the snapshot writer and reader and the
// comparison. The fields themselves and their names are those of the field table
// (model/Fields.h); only the nesting of records is stated here.

#include "core/model/Fields.h"

namespace brennic::fields {

// Marks an int32 field that holds 0 or 1.
struct Flag {
    int32_t& value;
};

// Hands each field of `r` to `v` as (name, value), flags as Flag.
template <class R, class V> void VisitFields(R& r, V& v) {
    for (const Field<R>& f : FieldsOf<R>()) {
        std::visit(
            [&](auto member) {
                auto& value = r.*member;
                if constexpr (std::is_same_v<std::remove_reference_t<decltype(value)>, int32_t>) {
                    if (IsFlag(f.info.codec)) return v(f.info.name, Flag{value});
                }
                v(f.info.name, value);
            },
            f.member);
    }
}

template <class R, class V> void Visit(R& r, V& v) { VisitFields(r, v); }

template <class V> void Visit(SystemSettings& r, V& v) {
    VisitFields(r, v);
    v.Record("LoggerClock", r.LoggerClock);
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

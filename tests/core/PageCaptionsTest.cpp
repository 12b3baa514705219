// The pages' captions name the checked field each column or row shows; `check` names a
// refused value by them. A name the field table does not have would leave the field
// reported under its bare table name without anything failing, so each is held here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"
#include "core/model/Fields.h"
#include "core/model/PageCaptions.h"
#include "core/model/PageChecks.h"

namespace brennic {
namespace {

std::vector<const char*> FieldsNamedBy(const captions::Group& group) {
    std::vector<const char*> out;
    for (const captions::Heading& h : group.headings)
        if (h.field) out.push_back(h.field);
    for (const captions::Row& r : group.rows)
        if (r.field) out.push_back(r.field);
    return out;
}

template <class R>
void ExpectCheckedFieldsOf(const captions::Group& group) {
    for (const char* name : FieldsNamedBy(group)) {
        bool checked = false;
        for (const fields::Field<R>& f : fields::FieldsOf<R>())
            checked = checked || (std::strcmp(f.info.name, name) == 0 && f.info.check != FieldCheck::None);
        EXPECT_TRUE(checked) << group.title << ": " << name << " is no checked field of its record";
    }
}

TEST(PageCaptions, EveryFieldACaptionNamesIsACheckedFieldOfItsRecord) {
    ExpectCheckedFieldsOf<OutputChannel>(captions::kOutput);
    ExpectCheckedFieldsOf<WarningRule>(captions::kWarning);
    ExpectCheckedFieldsOf<SystemSettings>(captions::kSystem);
    ExpectCheckedFieldsOf<ModemSettings>(captions::kModem);
}

TEST(PageCaptions, CheckNamesAFieldByItsColumnOrRow) {
    ConfigurationStore store;
    std::vector<std::string> names;
    for (const CheckedField& f : CheckedFields(store)) names.push_back(std::string(f.page) + " > " + f.name);
    for (const char* expected : {"Output > OUT3 ALIAS", "EWS > EWS2 MEASINT [sec]", "EWS > EWS16 UNITS",
                                 "System > MeasDelay", "Modem > ModemInterval"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST(PageCaptions, ChannelRowsAreNumberedFromOne) {
    EXPECT_EQ(captions::ChannelLabel(captions::kSerial, 0), "SIN1");
    EXPECT_EQ(captions::ChannelLabel(captions::kPolynomial, 15), "P16");
    EXPECT_EQ(captions::OneLine("MODEMINT\n[min]"), "MODEMINT [min]");
}

}  // namespace
}  // namespace brennic

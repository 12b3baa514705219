/*
 * Builds the items an output row can log and carries a pick back into the channel records. The
 * link is held as text: a channel feeds row 3 when its Output is "O3", and "O0" stands for no row.
 * The appliers find a row's channels by comparing that text across the analog, digital and
 * internal arrays. ApplyInputPick reads the kind from an item's first letter and the channel
 * number from the digits after it, so the formats made in OutputInputItems and AddDriverValues
 * must stay in step with it.
 */
#include "core/model/OutputLinks.h"

#include <array>
#include <cwctype>

namespace brennic {

namespace {

// The internal channels an output may log.
constexpr std::array<int, 9> kLoggableInternal{1, 3, 4, 5, 6, 7, 12, 13, 14};

bool BeginsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(prefix[i])))
            return false;
    return true;
}

void AddDriverValues(const ConfigurationStore& store, int input, std::vector<std::wstring>& items) {
    const std::wstring& driver = store.Serial[static_cast<size_t>(input - 1)].Driver;
    if (driver.empty() || driver == L"NONE") return;
    const auto& table = store.SerialDriverTable;
    const std::wstring prefix = L"S" + std::to_wstring(input) + L"_";
    size_t i = 0;
    // An entry with Number 0 ends the table, here and in the inner loop.
    while (i < table.size() && table[i].Number != 0) {
        if (table[i].Name != driver) {
            ++i;
            continue;
        }
        // The values a driver delivers are the entries right below it; a driver named
        // twice lists its values twice.
        ++i;
        // This stops on the first entry that is not a value without stepping past it, so the outer
        // loop still tests that entry as a possible driver name.
        while (i < table.size() && table[i].Kind == 0 && table[i].Number != 0)
            items.push_back(prefix + table[i++].Name);
    }
}

// A null `poly` frees the channel but leaves its polynomial as it was.
template <class Channel>
void Unlink(Channel& channel, const std::wstring& output, const std::wstring* poly) {
    if (channel.Output != output) return;
    channel.Output = L"O0";
    if (poly) channel.Poly = *poly;
}

}  // namespace

std::vector<std::wstring> OutputInputItems(const ConfigurationStore& store) {
    std::vector<std::wstring> items{L"0"};
    for (int n : kLoggableInternal) {
        std::wstring item = L"I" + std::to_wstring(n);
        const std::wstring& name = store.Internal[static_cast<size_t>(n - 1)].Name;
        if (!name.empty()) item += L"_" + name;
        items.push_back(std::move(item));
    }
    for (int j = 1; j <= kSerialUsed; ++j) AddDriverValues(store, j, items);
    return items;
}

size_t SelectInputItem(const std::vector<std::wstring>& items, const std::wstring& input) {
    // Starting at step 1 tries index 1 first and index 0 last, since the final step equals the
    // size and wraps to 0. An empty list never enters the loop, so the modulo cannot divide by
    // zero.
    for (size_t step = 1; step <= items.size(); ++step) {
        size_t i = step % items.size();
        if (BeginsWithNoCase(items[i], input)) return i;
    }
    return 0;
}

void ApplyInputPick(ConfigurationStore& store, int row, const std::wstring& item, const std::wstring& poly) {
    if (row < 1 || row > kOutputUsed || item.empty()) return;
    const std::wstring output = L"O" + std::to_wstring(row);
    const std::wstring none = L"P1";
    const wchar_t kind = item[0];
    if (kind == L'0') {
        for (auto& c : store.Analog) Unlink(c, output, &none);
        for (auto& c : store.Digital) Unlink(c, output, &none);
        for (auto& c : store.Internal) Unlink(c, output, &none);
    } else if (kind == L'I') {
        for (auto& c : store.Analog) Unlink(c, output, &poly);
        for (auto& c : store.Digital) Unlink(c, output, &poly);
        // The old links must go before the new one is set: run afterwards, this loop would reset
        // the picked channel to "O0" as well.
        for (auto& c : store.Internal) Unlink(c, output, nullptr);
        size_t n = 0;
        // "I12_VX" gives 1, then 12, and stops at the underscore. The bound on n ends the loop
        // soon after the number leaves the slot range, so a long run of digits cannot overflow.
        for (size_t i = 1; i < item.size() && item[i] >= L'0' && item[i] <= L'9' && n <= kInternalSlots; ++i)
            n = n * 10 + static_cast<size_t>(item[i] - L'0');
        if (n >= 1 && n <= kInternalSlots) {
            store.Internal[n - 1].Output = output;
            store.Internal[n - 1].Poly = poly;
        }
    }
    // A serial value (or anything else) is delivered by a driver, not by a channel
    // record: no channel changes.
}

void ApplyPolyPick(ConfigurationStore& store, int row, const std::wstring& poly) {
    if (row < 1 || row > kOutputUsed) return;
    const std::wstring output = L"O" + std::to_wstring(row);
    auto take = [&](auto& channels) {
        for (auto& c : channels)
            if (c.Output == output) c.Poly = poly;
    };
    take(store.Analog);
    take(store.Digital);
    take(store.Internal);
}

}  // namespace brennic

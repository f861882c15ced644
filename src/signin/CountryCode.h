#pragma once

// The dialling-code list of the login page's bottom sheet: the records of the
// packaged document and one row per country showing its name and code.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json/Record.h"
#include "data/records/CountryCode.h"

namespace zr {

class CountryCode;

// One row of the sheet.
class CountryTemplateHandler {
  public:
    std::string name;      // first text
    std::string dialCode;  // second text

    // The row was chosen.
    void TaskOnClick() const;

  private:
    friend class CountryCode;
    CountryTemplateHandler(std::string n, std::string d, const CountryCode& owner)
        : name(std::move(n)), dialCode(std::move(d)), owner_(&owner) {}
    const CountryCode* owner_;
};

struct CountryRowView {
    std::string name;
    std::string dialCode;
    bool operator==(const CountryRowView&) const = default;
    ZR_FIELDS(CountryRowView, ZR_F(name), ZR_F(dialCode))
};

struct CountryCodeView {
    std::vector<CountryRowView> rows;
    bool operator==(const CountryCodeView&) const = default;
    ZR_FIELDS(CountryCodeView, ZR_F(rows))
};

class CountryCode {
  public:
    CountryCode() = default;
    CountryCode(const CountryCode&) = delete;
    CountryCode& operator=(const CountryCode&) = delete;

    // Builds the records and rows from the document, replacing any built
    // before. A document that cannot be read leaves no rows (logged); false then.
    bool Build(std::string_view countryCodeJsonFile);
    bool built() const { return built_; }

    std::vector<CountryCodeListClass> countryCodeClassRef;
    const std::vector<CountryTemplateHandler>& rows() const { return rows_; }

    // The row at `index` was chosen; nothing for an index out of range.
    void TaskOnClick(size_t index) const;
    // Run with the chosen row.
    std::function<void(const CountryTemplateHandler&)> OnCountryChosen;

    const CountryCodeListClass* ByName(std::string_view name) const {
        return FindCountryByName(countryCodeClassRef, name);
    }
    const CountryCodeListClass* ByDialCode(std::string_view dialCode) const {
        return FindCountryByDialCode(countryCodeClassRef, dialCode);
    }

    const CountryCodeView& view() const { return view_; }
    void OnViewChanged(std::function<void()> listener) { listener_ = std::move(listener); }

  private:
    friend class CountryTemplateHandler;
    void Chosen(const CountryTemplateHandler& row) const;

    std::vector<CountryTemplateHandler> rows_;
    bool built_ = false;
    CountryCodeView view_;
    std::function<void()> listener_;
};

}  // namespace zr

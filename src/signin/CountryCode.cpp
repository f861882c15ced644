/*
 * Builds the dialling-code rows from the JSON document and passes a chosen row to OnCountryChosen.
 * A choice by index goes to the row, which reports back to its owning list.
 */
#include "signin/CountryCode.h"

#include "platform/Log.h"

namespace zr {

void CountryTemplateHandler::TaskOnClick() const {
    owner_->Chosen(*this);
}

bool CountryCode::Build(std::string_view countryCodeJsonFile) {
    countryCodeClassRef.clear();
    rows_.clear();
    view_.rows.clear();
    auto list = CountryCodeListFrom(countryCodeJsonFile);
    // Records that the document was read, so a readable but empty list counts as built.
    built_ = list.ok();
    if (!list) {
        Log::Error("The country code list cannot be read: " + list.error());
    } else {
        countryCodeClassRef = std::move(list).value();
        rows_.reserve(countryCodeClassRef.size());
        for (const auto& c : countryCodeClassRef) {
            // The row is constructed here because its constructor is private and emplace_back
            // could not call it.
            rows_.push_back(CountryTemplateHandler(c.name, c.dialCode, *this));
            view_.rows.push_back({c.name, c.dialCode});
        }
    }
    if (listener_) listener_();
    return built_;
}

void CountryCode::TaskOnClick(size_t index) const {
    if (index < rows_.size()) rows_[index].TaskOnClick();
}

void CountryCode::Chosen(const CountryTemplateHandler& row) const {
    // Calling an empty std::function would throw.
    if (OnCountryChosen) OnCountryChosen(row);
}

}  // namespace zr

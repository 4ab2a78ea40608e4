#pragma once
// The gift information files written for the first gift option of the
// computed case: the gift administration product's tax tier file (".tax")
// and the donor database's two-row CSV file. Each writes to a path through
// write_interchange_file: a refused file leaves nothing behind, and an old
// file stays whole until the new one is complete.
#include <cstdint>
#include <string>
#include <string_view>

// Identifier types of the donor database file, the items of "Type of
// Identifier:".
enum donor_identifier_type : std::int16_t {
  IDENTIFIER_SSN = 0,        // "Constituent SSN"
  IDENTIFIER_ID = 1,         // "Constituent ID"
  IDENTIFIER_IMPORT_ID = 2,  // "Constituent Import ID"
};

// The gift administration product's one-row gift file (".gft", 37 fields)
// of option slot 0. 1 when the file was written.
int write_gift_info_csv(const std::string& path);
// Its gift type code ("CRAT", "CGA", ...) and sub type of option slot i.
const char* gift_type_code(char letter);
std::string gift_file_sub_type(int i);

// The tax tiers of the first gift annuity option, one line per tier. 1 when
// the file was written.
int write_tax_tier_file(const std::string& path);

// The donor database file: a header row of column names and a row of values.
// A file holding a social security number is created readable by its owner
// only. 1 when the file was written.
int write_donor_gift_file(const std::string& path, const std::string& fund_id, std::int16_t identifier_type,
                          const std::string& identifier);
// One row of it for option slot i: column names with `header`, else values.
void write_donor_gift_row(const std::string& fund_id, std::int16_t identifier_type, const std::string& identifier,
                          int i, std::int16_t header);

// The gift administration product's XML gift file of option slot 0: the
// gift file (`gift_file_kind` 0, ".gftx") or the person and gift file (1,
// ".biox", which adds the donors and beneficiaries). `person_counts` are the
// five counters of person_records, zeroed by the caller. A file that holds a
// social security number or a birth date is created readable by its owner
// only. 1 when the file was written.
int write_gift_info_xml(const std::string& path, std::int16_t* person_counts, std::int16_t gift_file_kind);
// Its "Assets" element; `entered_assets` takes the assets typed into the
// gift summary, `warn` reports cut texts and unreadable values.
void write_gift_assets(int i, bool entered_assets, bool warn);
// One "AssetDetail" of an entered asset: description, acquisition date, cost
// basis and market value, each line used only when the ones before exist.
void write_entered_asset(const char* const* asset_lines, bool warn);
// The first occurrence of word in text (ignoring case) stands alone between
// white space or the ends of the text.
bool has_word(std::string_view text, std::string_view word);
// A single word that begins with "$" and reads as a number.
bool is_dollar_amount(std::string_view text);
// The bargain sale ratio of the XML file for option slot i.
double bargain_sale_ratio(int i);

// Lets the tax tier XML of the page writers (the "Taxes" element of the XML
// gift file) go through the interchange primitives.
void connect_tax_tier_xml();

#pragma once
// The words every worksheet uses for the measuring lives and the term of a
// case, and the regulation or IRS table cited behind each factor. The
// citations follow the case's mortality-table generation
// (`totlist->ask_mort_table`: 0 the older tables, 1 80CNSMT, 2 90CM,
// 3 2000CM, 4 2010CM); the 2010CM publication revision comes from the
// configuration ("tax.ini" may replace it).
#include <cstdint>
#include <string>

struct agelist_record;

// The role word of the lives rows by option letter ("" for letter 0).
const char* lives_role_word(char letter);

// The term sentence of an assumption block, one to four lines at `column`;
// `measuring` says "measuring life/lives", else "beneficiary/beneficiaries".
void print_term_assumption(const agelist_record* ages, int column, int measuring);
// Appends the phrase naming `count` lives from `first` on; with birth dates
// it may print full lines itself (a label and three lives, then four a line).
void append_lives_phrase(const agelist_record* ages, std::string& buffer, int first, int count, int column,
                         int measuring, int capitalise);
// The lives-and-term rows of a worksheet; `genders` may be null; `numbered`
// puts "[1]" before the first row. Page 6 says "Date of Valuation".
void describe_lives_term(const agelist_record* ages, const std::int16_t* genders, char letter, int numbered,
                         int page_id, int column, int width);
void print_lives_rows(const agelist_record* ages, const std::int16_t* genders, int first, int count, char letter,
                      int numbered, int first_group, int column, int width);

// ---- citations
const char* table_revision_text();
std::string factor_table_citation(const agelist_record* ages, char letter, int example);
std::string pooled_fund_rate_citation();
std::string table_f_citation();
std::string adjusted_unitrust_rate_citation();
std::string beginning_payment_citation();
std::string adjusted_value_citation();
std::string schedule_adjustment_citation(int slot);
std::string nondepreciable_factor_citation(const agelist_record* ages);
std::string depreciable_factor_citation(const agelist_record* ages);

// ---- reference rows
// A reference is "[n]" or empty; a sub-reference "[a]", "[b]" ... or empty.
// On the RTF device the reference, the sub-reference and the text are
// joined by TABs from the paragraph's edge; elsewhere each reference takes a
// field of 5 columns at `column`, and the text follows.
//
// On RTF writes `count` TABs at `buffer` and returns the position after
// them; elsewhere returns `buffer`. A citation built behind it lines up
// under its row's label.
char* rtf_tab_prefix(char* buffer, int count);
// The same for a citation text: the TABs and the citation on RTF.
std::string rtf_tab_prefix(const std::string& citation, int count);
void print_ref_text_row(const char* reference, const char* text, int column, int lines);
void print_numbered_ref_row(int n, const char* text, int column, int lines);
void print_subref_text_row(const char* reference, const char* sub_reference, const char* text, int column, int lines);
// The label and value in a field 10 columns narrower than `width`;
// `format_flags` nonzero writes a dollar sign.
void print_subref_number_row(const char* reference, const char* sub_reference, const char* label, double value,
                             int decimals, int format_flags, int column, int width, int lines);

#pragma once
// Spacings of the form layout that the window table's word sets leave to us:
// button bars, prompts beside their controls, text blocks and lists. Pixels.
namespace form_layout {
// Button bars.
inline constexpr int button_caption_margin = 24;  // added to the widest caption
inline constexpr int button_border = 2;
inline constexpr bool button_margin_alone = false;  // spacing = caption + margin + two borders
inline constexpr int button_top_offset = 6;
inline constexpr int button_row_height = 36;        // styles 0 and 6 on
inline constexpr int button_row_height_small = 30;  // style 1
inline constexpr int column_strip_width = 72;       // style 5
// Margins of the window's inner area.
inline constexpr int right_margin = 12;
// Prompts and fields.
inline constexpr int prompt_gap_chars = 1;    // between a prompt and its control, in widest characters
inline constexpr int line_spacing = 2;        // between the lines of a text block
inline constexpr int field_spacing = 6;       // below each field
inline constexpr int edit_offset = 0;         // edit control beside the prompt's last line
inline constexpr int edit_prompt_offset = 8;  // prompt text level with the edit control's text
inline constexpr int choice_offset = 0;
inline constexpr int choice_prompt_offset = 3;
inline constexpr int list_offset = 0;
inline constexpr int list_prompt_offset = 5;
inline constexpr int text_block_rise = 12;  // a text block gives back this much of its spacing
// Lists.
inline constexpr int list_row_extra = 2;  // added to the font height of owner-drawn rows
inline constexpr int list_first_font_extra = 5;
inline constexpr int main_list_text_left = 26;  // a main-list line's text, right of its arrow
// Colours of texts (colour indexes): normal and emphasised.
inline constexpr int text_colour_normal = -9;     // system window text
inline constexpr int text_colour_emphasis = -14;  // system highlight
}  // namespace form_layout

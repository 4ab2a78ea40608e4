#include "interchange/address_lines.h"

#include <cctype>

#include "shell/texts.h"

namespace {
bool white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
// Start of the last word of a text without trailing white space.
std::size_t last_word_start(std::string_view text) {
  std::size_t at = text.size();
  while (at > 0 && !white(text[at - 1])) --at;
  return at;
}
std::string state_of(std::string_view text) { return std::string(text.substr(0, 2)); }
}  // namespace

bool is_attention_line(std::string_view line) {
  return begins_with(line, "Attn:") || begins_with(line, "Attn.:") || begins_with(line, "Attention:") ||
         begins_with(line, "c/o");
}

bool is_zip_code(std::string_view text) {
  if (text.size() != 5 && text.size() != 9 && text.size() != 10) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

bool is_state_code(std::string_view text) {
  return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) &&
         std::isalpha(static_cast<unsigned char>(text[1])) && (text.size() == 2 || text[2] == ',' || white(text[2]));
}

bool is_state_and_zip(std::string_view text) { return is_state_code(text) && is_zip_code(next_word(text)); }

std::string trim_address_part(std::string_view text) {
  text = trim_end(text);
  if (!text.empty() && text.back() == ',') text.remove_suffix(1);
  return std::string(text);
}

address_parts parse_address_lines(const std::vector<std::string>& all, std::size_t first, bool country_line) {
  address_parts out;
  std::vector<std::string> v;
  for (std::size_t i = first; i < all.size(); ++i) v.push_back(all[i]);
  const std::size_t n = v.size();
  if (n > 1 && is_attention_line(v.back())) {
    std::string attention = v.back();
    v.pop_back();
    v.insert(v.begin(), attention);
  }
  std::size_t used = n;
  bool found = false;
  if (n > 0) {
    const std::string_view L = trim_end(v[n - 1]);
    const std::string_view P = n >= 2 ? std::string_view(v[n - 2]) : std::string_view();
    const std::size_t c = L.find(',');
    const std::size_t pc = P.find(',');
    const std::string_view after = c == std::string_view::npos ? std::string_view() : skip_white(L.substr(c + 1));
    const std::string_view p_after = pc == std::string_view::npos ? std::string_view() : skip_white(P.substr(pc + 1));
    const std::string_view p_trimmed = trim_end(P);
    const std::size_t lw = last_word_start(L);
    const std::size_t pw = lw > 0 ? last_word_start(trim_end(L.substr(0, lw))) : 0;
    if (c != std::string_view::npos && is_state_and_zip(after)) {
      out.city = L.substr(0, c);
      out.state = state_of(after);
      out.zip = word_at(next_word(after), 0);
      used = n - 1;
      found = true;
    } else if (c != std::string_view::npos && is_state_code(after)) {
      out.city = L.substr(0, c);
      out.state = state_of(after);
      used = n - 1;
      found = true;
    } else if (n >= 2 && is_zip_code(skip_white(L)) && is_state_code(p_trimmed.substr(last_word_start(p_trimmed))) &&
               pc != std::string_view::npos) {
      out.city = P.substr(0, pc);
      out.state = state_of(p_after);
      out.zip = skip_white(L);
      used = n - 2;
      found = true;
    } else if (lw > 0 && is_state_and_zip(L.substr(pw))) {
      out.zip = L.substr(lw);
      out.state = state_of(L.substr(pw));
      used = n - 1;
      if (pw > 0)
        out.city = trim_end(L.substr(0, pw));
      else if (n >= 2) {
        out.city = P;
        used = n - 2;
      }
      found = true;
    } else if (country_line && n >= 2) {
      if (c == std::string_view::npos && pc != std::string_view::npos && is_state_code(p_after)) {
        out.city = P.substr(0, pc);
        out.state = state_of(p_after);
        out.zip = word_at(next_word(p_after), 0);
        out.country = L;
        used = n - 2;
        found = true;
      } else if (c == std::string_view::npos && pc == std::string_view::npos) {
        out.city = P;
        out.country = L;
        used = n - 2;
        found = true;
      } else if (c != std::string_view::npos) {
        out.city = L.substr(0, c);
        out.country = after;
        used = n - 1;
        found = true;
      }
    }
  }
  if (!found) out.city = out.state = out.zip = out.country = std::string();
  out.city = trim_address_part(out.city);
  out.state = trim_address_part(out.state);
  out.zip = trim_address_part(out.zip);
  out.country = trim_address_part(out.country);

  const std::size_t k = used;
  if (k == 1) {
    out.street1 = v[0];
  } else if (k == 2) {
    out.street1 = v[0];
    out.street2 = v[1];
  } else if (k > 2) {
    out.street1 = is_attention_line(v[0]) ? v[1] + " " + v[0] : v[0] + " " + v[1];
    out.street2 = k > 3 ? v[2] + " " + v[3] : v[2];
  }
  return out;
}

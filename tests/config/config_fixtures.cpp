/*
 * Builds the configuration data that tests compare and load. A sample configuration is filled in
 * memory, and either the program's own block writer or a small writer for older layouts turns it
 * into bytes. The older path collects its output in one growing byte vector, and the version
 * number decides which blocks appear, in which record shape, and whether they are scrambled. Block
 * order is the file format, so sections have to stay in sequence. Helpers move such bytes to and
 * from disk inside a temporary folder that lives as long as its object.
 */
#include "config_fixtures.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "config/config_text.h"
#include "config/discount_rates.h"

// Goes through a real temporary file because the block writer works on a FILE. The size is the
// write position after the last block, so ftell has to run before rewind.
std::vector<std::uint8_t> config_image(const configuration_t& c) {
  std::FILE* file = std::tmpfile();
  block_output out(file, "memory");
  if (!write_configuration_blocks(out, c)) throw std::runtime_error("write failed");
  std::fflush(file);
  long size = std::ftell(file);
  std::rewind(file);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) throw std::runtime_error("read back");
  std::fclose(file);
  return bytes;
}

// The rates in use may live in a separate table outside the configuration. They are copied into a
// local configuration first, so the image holds the current rates and the global stays unchanged;
// with a null table the configuration's own rates are kept.
std::vector<std::uint8_t> memory_image() {
  configuration_t c = configuration;
  if (irs_rate_table) c.irs_rates.assign(irs_rate_table, irs_rate_table + irs_rate_count());
  return config_image(c);
}

// Copies the top level only and leaves out .md files. A file already in the folder is replaced, so
// a test must make its own changes after this call.
void install_files(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(VLM_INSTALLED_DATA_DIR))
    if (entry.is_regular_file() && entry.path().extension() != ".md")
      std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

configuration_t filled_configuration() {
  configuration_t c = builtin_configuration();
  c.charity_rec.resize(3);
  for (std::size_t i = 0; i < 3; ++i) {
    set_text(c.charity_rec[i].short_name, "Org " + std::to_string(i));
    set_text(c.charity_rec[i].narrative_name, "Organization number " + std::to_string(i));
    // The blank middle string checks that an empty line survives inside a list. The space after
    // \x96 ends the hex escape; an "e" directly behind it would be read as another hex digit.
    c.charity_rec[i].heading = {"Heading of " + std::to_string(i), "", "second line \x96 en dash"};
  }
  // The lines below index the organization vectors up to 2, so this call has to come first.
  c.resize_organizations(3);
  text_list full;
  for (int i = 0; i < 48; ++i) full.push_back("line " + std::to_string(i));
  c.org_info[1].address = full;
  // A lone plus sign ends a list in the file, so a text that itself starts with a plus, or has
  // leading blanks, tests that content and end mark are kept apart.
  c.org_info[2].financial_address = {"+1 555 0100", "  +indented plus", "a"};
  set_text(c.org_info[2].state, "MT");
  c.org_info[2].signing_officers = 1;
  c.org_info_53[0].annuity_contact = {};
  c.org_info_53[1].invested_funds = 1234567.89;
  set_text(c.org_info_61[1].legal_name_2, "Foundation");
  set_text(c.org_info_70[0].image_file, "logo.wmf");
  c.org_info_72[2].min_crt = 50000;
  c.pifentry.resize(2);
  for (std::size_t i = 0; i < 2; ++i) {
    auto& f = c.pifentry[i];
    f.letter = static_cast<char>('p' + i);
    set_text(f.name_1, "Fund " + std::to_string(i));
    set_text(f.name_2, i ? "" : "Growth");
    set_text(f.short_name, std::string(1, f.letter) + " PIF");
    set_text(f.display_name, i ? "Fund 1" : "Fund 0 Growth");
    set_text(f.fund_key, "K" + std::to_string(i));
    f.quote_rate = 5.5 + static_cast<double>(i);
    f.highest_return = 0.061;
  }
  // The built-in months, then nine stored after them.
  for (int m = 0; m < 410; ++m)
    c.irs_rates.push_back(m < builtin_irs_months ? builtin_irs_rate_percent[m] / 100 : 0.01 + m * 0.0001);
  narr_entry_t own = builtin_narrative(0);
  set_text(own.name, "My own letter");
  set_text(own.file_name, "mine.nar");
  set_text(own.abbreviation, "MY");
  own.menu_position = 11;
  c.narr_entry.push_back(own);
  c.disclaimers.push_back({"Second disclaimer"});
  // A disclaimer without lines, which the old layouts store as the end mark alone.
  c.disclaimers.push_back({});
  set_text(c.data_folder.folder, "/srv/cases");
  set_text(c.config_66.download_args, "--timeout=5");
  // These counts are set by hand and have to follow the vector sizes above; a change to the number
  // of entries needs a change here too.
  c.config_header.num_orgs = 3;
  c.config_header.num_pooled_funds = 2;
  c.config_header.irs_rate_count = 410;
  c.config_header.num_narratives = 11;
  c.config_header.num_disclaimers = 3;
  return c;
}

namespace {

// Appends blocks to out in call order. Versions from 660 on are scrambled, and from 720 on arrays
// are also split into one block per record.
class old_writer {
 public:
  explicit old_writer(int version) : scrambled_(version > 659), per_record_(version > 719) {}
  std::vector<std::uint8_t> out;

  // Scrambling works in place, so it runs on a copy and the caller's data stays as it was. One
  // call is one scrambled block.
  void raw(const std::uint8_t* data, std::size_t size, bool scramble) {
    std::vector<std::uint8_t> copy(data, data + size);
    if (scramble) scramble_bytes(copy.data(), copy.size(), SCRAMBLE_WRITE);
    out.insert(out.end(), copy.begin(), copy.end());
  }
  template <class R>
  void one(const R& record) {
    std::vector<std::uint8_t> image(image_size<R>);
    to_image(record, image.data());
    raw(image.data(), image.size(), scrambled_);
  }
  // Arrays: per record from 7.2I; before, one block of count x size cut to
  // 16 bits, as those versions wrote it.
  void image_array(const std::vector<std::uint8_t>& image, std::size_t size, std::size_t count) {
    if (per_record_) {
      for (std::size_t i = 0; i < count; ++i) raw(image.data() + i * size, size, scrambled_);
      return;
    }
    // Only the front of the image is written when the size overflows: 683 records of 96 bytes make
    // 65568, which leaves 32 bytes. A result of zero or less writes nothing.
    long bytes = cut_to_16_bits(static_cast<long long>(size * count));
    if (bytes > 0) raw(image.data(), static_cast<std::size_t>(bytes), scrambled_);
  }
  // Lays the record images end to end, so that image_array can write them whole or cut them at
  // multiples of the record size.
  template <class R>
  void array(const std::vector<R>& records) {
    std::vector<std::uint8_t> image(image_size<R> * records.size());
    for (std::size_t i = 0; i < records.size(); ++i) to_image(records[i], image.data() + i * image_size<R>);
    image_array(image, image_size<R>, records.size());
  }
  // Lines end in a newline and the list in a plus line; every line is a block of its own. The
  // length 2 leaves out the literal's terminating null.
  void list(const text_list& texts) {
    for (const auto& t : texts) {
      std::string line = safe_line_text(t) + "\n";
      raw(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), scrambled_);
    }
    raw(reinterpret_cast<const std::uint8_t*>("+\n"), 2, scrambled_);
  }

 private:
  bool scrambled_, per_record_;
};

// The suffixes follow no rule that could be computed from the number, hence the table. Numbers
// without a case, 720 among them, give 7.2I.
const char* version_text(int v) {
  switch (v) {
    case 210: return "2.1";
    case 270: return "2.7";
    case 300: return "3.0I";
    case 310: return "3.1";
    case 330: return "3.3";
    case 400: return "4.0I";
    case 420: return "4.2I";
    case 430: return "4.3I";
    case 440: return "4.4I";
    case 500: return "5.0I";
    case 510: return "5.1I";
    case 530: return "5.3I";
    case 600: return "6.0I";
    case 610: return "6.1I";
    case 620: return "6.2I";
    case 630: return "6.3I";
    case 640: return "6.4I";
    case 660: return "6.6I";
    case 670: return "6.7IT1";
    case 700: return "7.0I";
    default: return "7.2I";
  }
}

// Copies the characters without a terminator or a length check. The callers pass zeroed buffers,
// and the text has to fit its field.
void put_text(std::uint8_t* at, const std::string& text) { std::memcpy(at, text.data(), text.size()); }

}  // namespace

// Writes c as version v would have stored it. Passing false for windows_blocks leaves out the
// window settings and color sets even where the version has them.
std::vector<std::uint8_t> old_config_file(int v, const configuration_t& c, bool windows_blocks) {
  old_writer w(v);
  const auto& h = c.config_header;
  std::size_t n = c.charity_rec.size();
  if (v == 210) {
    std::uint8_t b[562] = {};
    // The version text lands at offset 90 of the file in both branches and is not scrambled, so it
    // can be read before the layout is known.
    put_text(b + 90, "2.1");
    put_text(b + 100, field_text(h.old_modified_date));
    put_text(b + 110, field_text(h.printer_name));
    put_text(b + 260, field_text(h.old_data_folder));
    put_i16(b + 540, static_cast<std::int16_t>(c.disclaimers.size()));
    put_i16(b + 544, h.left_margin_offset);
    put_i16(b + 558, static_cast<std::int16_t>(n));
    put_i16(b + 560, static_cast<std::int16_t>(c.pifentry.size()));
    w.raw(b, sizeof b, false);
  } else {
    std::uint8_t vr[100] = {};
    put_text(vr + 90, version_text(v));
    w.raw(vr, sizeof vr, false);
    // The counts are taken from the vectors rather than from c's header, so the header agrees with
    // the arrays written after it.
    config_header_t header = h;
    header.num_orgs = static_cast<std::int16_t>(n);
    header.num_pooled_funds = static_cast<std::int16_t>(c.pifentry.size());
    header.num_disclaimers = static_cast<std::int16_t>(c.disclaimers.size());
    header.num_narratives = static_cast<std::int16_t>(c.narr_entry.size());
    header.irs_rate_count = static_cast<std::int16_t>(c.irs_rates.size());
    if (v == 270) {
      std::uint8_t b[500] = {};
      put_text(b + 10, field_text(h.printer_name));
      put_text(b + 160, field_text(h.old_data_folder));
      put_i16(b + 438, header.num_disclaimers);
      put_i16(b + 446, h.payment_rounding);
      put_i16(b + 492, header.num_orgs);
      put_i16(b + 494, header.num_pooled_funds);
      put_i16(b + 498, header.irs_rate_count);
      w.raw(b, sizeof b, false);
    } else {
      w.one(header);
      if (v >= 330) w.one(c.new_header);
    }
  }
  if (v == 210) {
    // A 96-byte record holds the letter at 0, the first heading line at 1 and the short name at
    // 71, which leaves 70 bytes for the heading. Further heading lines are dropped, since 2.1 gets
    // no heading lists below.
    std::vector<std::uint8_t> image(96 * n);
    for (std::size_t i = 0; i < n; ++i) {
      image[96 * i] = static_cast<std::uint8_t>(c.charity_rec[i].letter);
      put_text(image.data() + 96 * i + 1, c.charity_rec[i].heading.empty() ? "" : c.charity_rec[i].heading[0]);
      put_text(image.data() + 96 * i + 71, field_text(c.charity_rec[i].short_name));
    }
    w.image_array(image, 96, n);
  } else {
    w.array(c.charity_rec);
  }
  if (v < 300) {
    std::vector<o_pifentry_t> old(c.pifentry.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
      old[i].letter = c.pifentry[i].letter;
      std::memcpy(old[i].name_1, c.pifentry[i].name_1, 25);
      std::memcpy(old[i].name_2, c.pifentry[i].name_2, 25);
      old[i].quote_rate = c.pifentry[i].quote_rate;
      old[i].highest_return = c.pifentry[i].highest_return;
    }
    w.array(old);
  } else if (v <= 440) {
    // Versions 300 to 440 add the short and display names to the older record; the fund key is
    // written only with the full record from 500 on.
    std::vector<o44_pifentry_t> old(c.pifentry.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
      old[i].letter = c.pifentry[i].letter;
      std::memcpy(old[i].name_1, c.pifentry[i].name_1, 25);
      std::memcpy(old[i].name_2, c.pifentry[i].name_2, 25);
      std::memcpy(old[i].short_name, c.pifentry[i].short_name, 10);
      std::memcpy(old[i].display_name, c.pifentry[i].display_name, 60);
      old[i].quote_rate = c.pifentry[i].quote_rate;
      old[i].highest_return = c.pifentry[i].highest_return;
    }
    w.array(old);
  } else {
    w.array(c.pifentry);
  }
  if (v != 210 && !c.irs_rates.empty()) w.array(c.irs_rates);
  if (v >= 300 && v <= 660) {
    std::vector<narr_entry_104_t> old(c.narr_entry.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
      std::memcpy(old[i].name, c.narr_entry[i].name, 50);
      std::memcpy(old[i].file_name, c.narr_entry[i].file_name, 34);
      std::memcpy(old[i].abbreviation, c.narr_entry[i].abbreviation, 10);
      // The older record takes just the first five layout entries.
      std::copy(c.narr_entry[i].layout, c.narr_entry[i].layout + 5, old[i].layout);
    }
    w.array(old);
  } else if (v >= 670) {
    w.array(c.narr_entry);
  }
  if (v >= 300) {
    w.one(c.graphics_config);
    for (const auto& p : c.printer_palettes) {
      // raw leaves the choice of scrambling to its caller, so v > 659 repeats the threshold in the
      // constructor of old_writer; the two have to change together.
      w.raw(p.shades, 32, v > 659);
      w.raw(p.epson, 32, v > 659);
      w.raw(p.deskjet, 32, v > 659);
    }
    w.raw(c.plotter_pen_palettes[0], 138, v > 659);
  }
  if (v >= 330) {
    w.raw(c.plotter_pen_palettes[1], 138, v > 659);
    w.raw(c.plotter_pen_palettes[2], 138, v > 659);
    w.raw(c.plotter_rgb_change, 16, v > 659);
    w.raw(c.plotter_rgb_colors, 48, v > 659);
  }
  if (v >= 270)
    for (const auto& charity : c.charity_rec) w.list(charity.heading);
  for (const auto& d : c.disclaimers) w.list(d);
  if (windows_blocks && v >= 400) {
    w.one(c.windows_config);
    // The color sets grow from 20 to 43 entries at 420. One full set takes 40 + 40 + 60 = 140
    // bytes before that and 86 + 86 + 129 = 301 after.
    std::size_t e = v < 420 ? 20 : 43;
    for (int s = 0; s < 3; ++s) {
      if (s == 2 && v < 420) break;
      const auto& set = c.color_sets[s];
      std::vector<std::uint8_t> words(2 * e);
      // The third set exists from 420 on and is stored without a color table, so it takes 86 + 129
      // = 215 bytes.
      if (s != 2) {
        for (std::size_t i = 0; i < e; ++i) put_i16(words.data() + 2 * i, set.color_table[i]);
        w.raw(words.data(), words.size(), v > 659);
      }
      for (std::size_t i = 0; i < e; ++i) put_i16(words.data() + 2 * i, set.rgb_index[i]);
      w.raw(words.data(), words.size(), v > 659);
      w.raw(&set.rgb[0][0], 3 * e, v > 659);
    }
  }
  if (v >= 420) w.one(c.config_42);
  if (v >= 430) w.one(c.config_43);
  if (v >= 440) w.one(c.config_44);
  if (v >= 500) {
    w.one(c.config_50);
    // The fixed records of all organizations come first, then all addresses, then all financial
    // addresses; the lists are not interleaved with their records.
    w.array(c.org_info);
    for (const auto& o : c.org_info) w.list(o.address);
    for (const auto& o : c.org_info) w.list(o.financial_address);
  }
  if (v >= 510) w.one(c.config_51);
  if (v >= 530) {
    w.array(c.org_info_53);
    for (const auto& o : c.org_info_53) w.list(o.annuity_contact);
  }
  if (v >= 600) w.array(c.org_info_60);
  if (v >= 610) w.array(c.org_info_61);
  if (v >= 620) {
    w.array(c.org_info_62);
    w.one(c.data_folder);
  }
  if (v >= 660) {
    w.array(c.org_info_66);
    w.one(c.config_66);
  }
  if (v >= 700) w.array(c.org_info_70);
  if (v >= 720) w.array(c.org_info_72);
  return w.out;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

scratch_folder::scratch_folder() {
  static std::atomic<int> serial{0};
  // The process id separates test programs running at once, and the atomic serial separates
  // folders within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("vlm-config-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(path_);
}

scratch_folder::~scratch_folder() {
  std::error_code ec;
  // A test may have taken away write permission on the folder, which would block the removal, so
  // the owner's rights are restored first. Errors go into ec, because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

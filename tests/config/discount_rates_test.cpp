#include "config/discount_rates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <thread>

#include "config/config_text.h"
#include "config/tax_settings.h"
#include "rate_table_fixture.h"

namespace {

using DiscountRates = RateTable;

const std::string head = "[Applicable Federal Rates]\n";

TEST_F(DiscountRates, BuiltInMonthsMatchThePublishedRates) {
  auto rates = published_7520_rates();
  ASSERT_EQ(irs_rate_count(), 401);
  for (int entry = 0; entry < 3; ++entry)
    EXPECT_DOUBLE_EQ(irs_rate_table[entry], 0.10);  // Reg. 1.664-4: 10% before May 1989
  for (int entry = 3; entry < 401; ++entry) {
    int m = entry + 109;
    char key[16];
    std::snprintf(key, sizeof key, "%04d-%02d", m / 12 + 1980, m % 12 + 1);
    EXPECT_NEAR(irs_rate_table[entry], rates.at(key) / 100, 1e-12) << key;
  }
  EXPECT_EQ(irs_entry_month_text(400), "June 2022");
}

TEST_F(DiscountRates, DownloaderStartsOnlyWhenTheTableIsBehind) {
  write("vlm.ini", "Version=7.7\nAFRDownloadURL=https://rates.example.org/download/afr.txt\n");
  struct Row {
    platform::Date today;
    int table_ends_month;  // of 2026
    int wait;
    bool started;
  } rows[] = {
      {{2026, 3, 14}, 2, 1, true},  {{2026, 3, 14}, 3, 1, false}, {{2026, 3, 15}, 3, 1, true},
      {{2026, 3, 31}, 4, 1, false}, {{2026, 3, 14}, 2, 0, false},
  };
  for (const auto& row : rows) {
    fake.pinned_today = row.today;
    extend_table_to(2026, row.table_ends_month);
    while (irs_rate_count() > irs_months_needed(2026, row.table_ends_month)) --irs_rate_count();
    afr_download_wait = static_cast<std::int16_t>(row.wait);
    int starts = 0;
    config_hooks().start_program = [&](const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& folder) {
      ++starts;
      EXPECT_EQ(program, "wget");
      EXPECT_EQ(folder, config_path);
      EXPECT_EQ(arguments.back(), "https://rates.example.org/download/afr.txt");
      return 42;
    };
    download_discount_rates();
    EXPECT_EQ(starts, row.started ? 1 : 0)
        << row.today.month << "/" << row.today.day << " table to " << row.table_ends_month << " wait " << row.wait;
  }
  write("vlm.ini", "Version=7.7\nAFRDownloadURL=\n");  // no address: nothing started
  fake.pinned_today = {2026, 12, 20};
  int starts = 0;
  config_hooks().start_program = [&](auto&, auto&, auto&) { return ++starts, 42; };
  download_discount_rates();
  EXPECT_EQ(starts, 0);
}

TEST_F(DiscountRates, ExtraOptionsAreSplitNotInterpreted) {
  EXPECT_EQ(downloader_arguments("  --tries=2\t-q 'a b' $HOME;rm ", "https://h/afr.txt"),
            (std::vector<std::string>{"--tries=2", "-q", "'a", "b'", "$HOME;rm", "--no-cache", "-o", "afr.log", "-O",
                                      "afr.download", "https://h/afr.txt"}));
  EXPECT_EQ(downloader_arguments("", "u").size(), 6u);
}

TEST_F(DiscountRates, StartFailuresAndTheWait) {
  write("vlm.ini", "AFRDownloadURL=https://rates.example.org:8443/download/afr.txt\n");
  fake.pinned_today = {2026, 12, 20};
  struct Row {
    int code;
    const char* text;
  } rows[] = {{2, "The specified file was not found."},
              {5, "The operating system denied access to the specified file."},
              {0, "The operating system is out of memory or resources."},
              {7, "Additional details may be found online."}};
  for (const auto& row : rows) {
    fake.windows.clear();
    config_hooks().start_program = [&](auto&, auto&, auto&) { return row.code; };
    download_discount_rates();
    EXPECT_EQ(shown(), "Error: Unable to run wget to download afr.ini file from rates.example.org. The system reports "
                       "error code " +
                           std::to_string(row.code) + ": " + row.text + "\n");
  }
  // A real start with a missing program maps to "not found".
  config_hooks().start_program = nullptr;
  std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", config_path.c_str(), 1);
  fake.windows.clear();
  download_discount_rates();
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_NE(shown().find("error code 2: The specified file was not found."), std::string::npos) << shown();
  // The wait after a start goes through the responsive wait.
  afr_download_wait = 2500;
  std::uint32_t waited = 0;
  config_hooks().start_program = [&](auto&, auto&, auto&) { return 42; };
  config_hooks().wait_responsive = [&](std::uint32_t ms, const std::function<bool()>&) { waited = ms; };
  download_discount_rates();
  EXPECT_EQ(waited, 2500u);
}

TEST_F(DiscountRates, MergeAppendsOnTheGridAndStopsOffIt) {
  write("afr.ini", head + "AFR202206=9.0\nAFR202207=3.6\nAFR202208=3.8\nAFR202209=5.3\nAFR202210=4.0\n[ENDFILE]\n");
  int status = -1;
  EXPECT_EQ(merge_discount_rates(1, status), 1);
  ASSERT_EQ(irs_rate_count(), 403);
  EXPECT_DOUBLE_EQ(irs_rate_table[400], 0.036);  // June 2022 is built in and stays
  EXPECT_DOUBLE_EQ(irs_rate_table[401], 0.036);
  EXPECT_DOUBLE_EQ(irs_rate_table[402], 0.038);
  EXPECT_TRUE(irs_rate_table_changed());
  EXPECT_EQ(shown(),
            "Warning: cannot fully process afr.ini file containing IRS discount rate not rounded to the nearest "
            "2/10ths of 1 percent.\n"
            "IRS Discount Rate Table has been updated: 3.6% for July 2022 3.8% for August 2022\n");
  EXPECT_EQ(fake.windows[1].lines.at(1), "  3.6% for July 2022");
}

// Rates outside 0% to 30% are not rates: the month is not taken and the
// table keeps what it had.
TEST_F(DiscountRates, MergeRefusesRatesOutOfRange) {
  for (const char* rate : {"500", "-1.0", "30.2"}) {
    fake.windows.clear();
    write("afr.ini", head + "AFR202207=3.6\nAFR202208=" + rate + "\nAFR202209=5.2\n[ENDFILE]\n");
    int status = -1;
    merge_discount_rates(0, status);
    EXPECT_EQ(status, AFR_OUT_OF_RANGE) << rate;
    EXPECT_EQ(irs_rate_count(), 402) << rate;  // July only
    EXPECT_EQ(shown(),
              "Warning: cannot fully process afr.ini file containing IRS discount rate that is not a number from 0 "
              "to 30 percent.\n")
        << rate;
    free_and_null(&irs_rate_table);
    irs_rate_count() = 0;
    install_builtin_irs_rates();
  }
}

// The configuration keeps the count of months in 16 bits: a full table takes
// no more months (it wrapped to a negative count, every rate then read as 0,
// and the next save threw), and it still saves.
TEST_F(DiscountRates, FullTableTakesNoMoreMonthsAndStillSaves) {
  set_configuration(builtin_configuration());
  const int count = max_irs_months - 1;
  free_and_null(&irs_rate_table);
  irs_rate_table = static_cast<double*>(get_memory(static_cast<std::size_t>(count), sizeof(double)));
  for (int i = 0; i < count; ++i) irs_rate_table[i] = 0.05;
  irs_rate_count() = static_cast<std::int16_t>(count);
  std::string text = head;
  for (int entry = count; entry < count + 3; ++entry) {
    int month = entry + 109;
    text += "AFR" + std::to_string(month / 12 + 1980) + (month % 12 + 1 < 10 ? "0" : "") +
            std::to_string(month % 12 + 1) + "=3.6\n";
  }
  write("afr.ini", text + "[ENDFILE]\n");
  int status = -1;
  merge_discount_rates(0, status);
  EXPECT_EQ(irs_rate_count(), max_irs_months);
  EXPECT_DOUBLE_EQ(irs_rate_table[max_irs_months - 1], 0.036);
  EXPECT_DOUBLE_EQ(irs_rate_table[0], 0.05);
  append_irs_rate(0.04);
  EXPECT_EQ(irs_rate_count(), max_irs_months);
  EXPECT_EQ(write_configuration_file(folder.string()), 1);
  EXPECT_TRUE(fake.windows.empty()) << shown();
}

TEST_F(DiscountRates, VerifyCorrectsStoredMonthsAfterTheBuiltInOnes) {
  extend_table_to(2022, 9);
  irs_rate_table[401] = 0.034;   // July 2022, 0.002 away: corrected
  irs_rate_table[402] = 0.0385;  // August 2022, 0.0005 away: kept
  irs_rate_table[400] = 0.05;    // June 2022 is built in: never checked here
  write("afr.ini", head + "AFR202206=3.6\nAFR202207=3.6\nAFR202208=3.8\nAFR202209=5.1\n[ENDFILE]\n");
  int status = -1;
  EXPECT_EQ(merge_discount_rates(1, status), 1);
  EXPECT_EQ(status, AFR_ABSENT);
  EXPECT_DOUBLE_EQ(irs_rate_table[401], 0.036);
  EXPECT_DOUBLE_EQ(irs_rate_table[402], 0.0385);
  EXPECT_DOUBLE_EQ(irs_rate_table[400], 0.05);
  EXPECT_EQ(irs_rate_count(), 404);  // nothing appended after September
  EXPECT_EQ(shown(),
            "Warning: July 2022 IRS discount rate of 3.4% that was saved in your configuration appears to be "
            "incorrect and has been updated to 3.6%.\n"
            "Warning: cannot fully process afr.ini file containing IRS discount rate not rounded to the nearest "
            "2/10ths of 1 percent.\n");
}

TEST_F(DiscountRates, NotesWhenTheTableStaysBehind) {
  // clang-format off
  struct Row {
    platform::Date today;
    std::string file;
    int wait;
    const char* note;  // nullptr: nothing
    bool address = true;
  } rows[] = {
      {{2022, 9, 3}, head + "AFR202207=3.6\n[ENDFILE]\n", 1, "Unable to download the latest IRS discount rate(s)."},
      {{2022, 7, 20}, head + "AFR202207=3.6\nAFR202208=unavailable\n[ENDFILE]\n", 1,
       "The IRS discount rate for August 2022 is not yet available for download."},
      {{2022, 7, 26}, head + "AFR202207=3.6\n[ENDFILE]\n", 1,
       "Unable to download the next month's IRS discount rate. You may have no internet connection, be blocked "
       "from downloading by your firewall or virus protection, or lack permissions to save the updated afr.ini file "
       "in your VLM application folder. Go to Customize \x96 IRS Discount Rate Table to enter the rate manually."},
      {{2022, 7, 20}, head + "AFR202207=3.6\n[ENDFILE]\n", 1, nullptr},
      {{2022, 7, 26}, head + "AFR202207=3.6\nAFR202208=suspended\n[ENDFILE]\n", 1, nullptr},
      {{2022, 9, 3}, head + "AFR202207=3.6\n[ENDFILE]\n", 0, nullptr},
      // No download address: nothing was tried, so no download failed.
      {{2022, 9, 3}, head + "AFR202207=3.6\n[ENDFILE]\n", 1, nullptr, false},
      {{2022, 7, 26}, head + "AFR202207=3.6\n[ENDFILE]\n", 1, nullptr, false},
  };
  // clang-format on
  for (const auto& row : rows) {
    free_and_null(&irs_rate_table);
    irs_rate_count() = 0;
    install_builtin_irs_rates();
    fake.windows.clear();
    fake.pinned_today = row.today;
    afr_download_wait = static_cast<std::int16_t>(row.wait);
    write("afr.ini", row.file);
    write("vlm.ini", row.address ? "AFRDownloadURL=https://rates.example.org/download/afr.txt\n" : "AFRDownloadURL=\n");
    merge_and_report_rates(0 + 1);
    std::string text = shown();
    std::string after_update = text.substr(text.find('\n') + 1);  // the first window lists July 2022
    if (row.note)
      EXPECT_NE(after_update.find(row.note), std::string::npos) << row.file << "\nshown: " << text;
    else
      EXPECT_EQ(after_update, "") << row.file;
  }
}

TEST_F(DiscountRates, MissingMonthsAreAskedUntilTheUserHasNone) {
  fake.pinned_today = {2022, 10, 5};
  std::vector<std::pair<std::string, double>> answers = {{"July 2022", 0.036}, {"August 2022", 0.038}};
  std::vector<std::string> asked;
  config_hooks().ask_missing_rate_window = [&](const std::string& month, int, double& rate) {
    asked.push_back(month);
    if (asked.size() > answers.size()) return false;
    rate = answers[asked.size() - 1].second;
    return true;
  };
  int prompts = 0;
  config_hooks().save_configuration_prompt = [&] { ++prompts; };
  the_case.set_gift_date(2022, 8, 15);
  EXPECT_EQ(update_discount_rates(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"July 2022", "August 2022", "September 2022"}));
  EXPECT_EQ(irs_rate_count(), 403);
  EXPECT_EQ(prompts, 1);
  // The case keeps its own date: August 2022 with the rates of June to August.
  EXPECT_STREQ(the_case.monthdate, "8/2022");
  EXPECT_DOUBLE_EQ(the_case.irs_rate, 0.038);
  // September was passed over: the next start in October asks no more; a
  // start in November, when another month is needed, asks from September on.
  asked.clear();
  answers.clear();
  EXPECT_EQ(update_discount_rates(), 0);
  EXPECT_TRUE(asked.empty());
  fake.pinned_today = {2022, 11, 5};
  EXPECT_EQ(update_discount_rates(), 0);
  EXPECT_EQ(asked, (std::vector<std::string>{"September 2022"}));
  // An off-grid rate from the window is refused.
  config_hooks().ask_missing_rate_window = [](const std::string&, int, double& rate) { return rate = 0.0525, true; };
  EXPECT_EQ(ask_missing_discount_rate(0), 0);
  EXPECT_EQ(irs_rate_count(), 403);
}

// The table ending at August 2026 on 12/15/2026: every month from September
// through December is needed (a gift of December may use October to
// December), so the user is told the four months and asked for each in turn.
TEST_F(DiscountRates, EveryMissingMonthThroughTheCurrentOneIsAskedFor) {
  extend_table_to(2026, 8);
  fake.pinned_today = {2026, 12, 15};
  std::vector<std::string> asked;
  config_hooks().ask_missing_rate_window = [&](const std::string& month, int, double& rate) {
    asked.push_back(month);
    rate = 0.05;
    return true;
  };
  EXPECT_EQ(update_discount_rates(), 1);
  EXPECT_EQ(asked, (std::vector<std::string>{"September 2026", "October 2026", "November 2026", "December 2026"}));
  EXPECT_NE(shown().find("Your IRS discount rate table ends with August 2026. It needs the rates of September 2026 "
                         "through December 2026"),
            std::string::npos)
      << shown();
}

TEST_F(DiscountRates, ValidationStrictAndLenient) {
  struct Row {
    double rate;
    int strict;
    int result;
    double stored;
    const char* message;  // nullptr: nothing
  } rows[] = {
      {0.052, 1, 0, 0.052, nullptr},
      {0.0520000001, 0, 0, 0.052, nullptr},
      {0.0525, 1, 1, 0.0525, "Error: Rate must be rounded to the nearest 2/10ths of 1 percent."},
      {0.0525, 0, 0, 0.0525, "does not follow the IRS rule of rounding to the nearest 2/10ths of 1 percent"},
      {0.0, 1, 0, 0.0, "You have entered a zero or negative IRS discount rate. Please confirm"},
      {-0.002, 0, 0, -0.002, "You have entered a zero or negative discount rate. While VLM"},
  };
  for (const auto& row : rows) {
    fake.windows.clear();
    double rate = row.rate;
    EXPECT_EQ(validate_discount_rate(rate, row.strict), row.result) << row.rate;
    EXPECT_DOUBLE_EQ(rate, row.stored) << row.rate;
    if (row.message)
      EXPECT_NE(shown().find(row.message), std::string::npos) << row.rate << " shown: " << shown();
    else
      EXPECT_TRUE(fake.windows.empty()) << row.rate;
  }
}

TEST_F(DiscountRates, InstalledSettingsFilesAgree) {
  for (const char* name : {"vlm.ini", "afr.ini", "tax.ini"})
    std::filesystem::copy_file(std::string(VLM_INSTALLED_DATA_DIR) + name, folder / name);
  read_tax_ini();
  EXPECT_EQ(check_ini_version(), 0);
  fake.pinned_today = {2026, 8, 10};
  EXPECT_EQ(merge_and_report_rates(0), 1);
  EXPECT_EQ(irs_rate_count(), irs_months_needed(2026, 8));
  EXPECT_TRUE(fake.windows.empty()) << shown();
  // Rev. Proc. 2025-32: basic exclusion 15,000,000 for 2026.
  int first = exclusion_first_read_row(estate_exclusions);
  EXPECT_DOUBLE_EQ(estate_exclusions[first + 14].exclusion, 15000000);
  EXPECT_DOUBLE_EQ(tax_params.gst_exemption_from_2010, 15000000);
  EXPECT_EQ(read_afr_download_url(), "");
}

// A one-connection HTTP server on the loopback interface serving one body.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string body) : body_(std::move(body)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(fd_, 1);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  int port() const { return port_; }
  std::string request;

 private:
  void serve() {
    int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return;
    char buffer[2048];
    ssize_t n;
    while (request.find("\r\n\r\n") == std::string::npos && (n = read(client, buffer, sizeof buffer)) > 0)
      request.append(buffer, static_cast<std::size_t>(n));
    std::string reply =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body_.size()) + "\r\n\r\n" +
        body_;
    (void)!write(client, reply.data(), reply.size());
    close(client);
  }
  std::string body_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(DiscountRates, RealWgetDownloadGrowsTheTable) {
  if (system("command -v wget >/dev/null 2>&1") != 0) GTEST_SKIP() << "wget is not installed";
  LoopbackServer server("[Applicable Federal Rates]\r\nAFR202207=3.6\r\nAFR202208=3.8\r\n[ENDFILE]\r\n");
  write("vlm.ini", "AFRDownloadURL=http://127.0.0.1:" + std::to_string(server.port()) + "/download/afr.txt\n");
  write("afr.ini", head + "AFR202207=9.9\n");  // an old incomplete file is replaced
  set_text(config_66->download_args, "--no-proxy --tries=1 --timeout=10");
  fake.pinned_today = {2022, 8, 20};
  afr_download_wait = 10000;  // ends as soon as wget does
  download_discount_rates();
  set_text(config_66->download_args, "");
  EXPECT_TRUE(fake.windows.empty()) << shown();
  EXPECT_NE(server.request.find("GET /download/afr.txt"), std::string::npos);
  EXPECT_EQ(merge_and_report_rates(0), 1);
  EXPECT_EQ(irs_rate_count(), 403);
  EXPECT_DOUBLE_EQ(irs_rate_table[402], 0.038);
  EXPECT_TRUE(std::filesystem::exists(folder / "afr.log"));
}

}  // namespace

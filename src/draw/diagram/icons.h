#pragma once
// The pictures a user chooses for the persons of the diagrams (per case) and
// for the organization (per organization), by role, and the pictures there
// are to choose from: the user's own picture folder and the installed
// pictures, each read once to tell a picture that can be shown.
//
// Roles: 1 donor, 2 beneficiary, 3 family, 4 the organization's diagram icon,
// 5 spouse A, 6 spouse B, 7 the organization's heading image. The case's
// roles live in `vlm42_icons`, the organization's in `org_info_70`.
#include <string>
#include <vector>

enum icon_role : int {
  ICON_DONOR = 1,
  ICON_BENEFICIARY = 2,
  ICON_FAMILY = 3,
  ICON_CHARITY = 4,
  ICON_SPOUSE_A = 5,
  ICON_SPOUSE_B = 6,
  ICON_HEADING_IMAGE = 7,
};

// The organization whose pictures roles 4 and 7 are: the one being edited;
// -1 (the start value) means the case's organization.
extern int icon_organization;

// The role's picture name ("" for an unknown role or organization).
std::string icon_role_file(int role);
// Stores a picture name for the role. A name that does not fit the record
// (79 characters) is refused with a message and nothing changes: 0. An
// unknown role does nothing: 0.
int set_icon_role_file(int role, const std::string& name);
// The text box style of a role's empty choice (its box colour).
int icon_empty_style(int role);
// One of the six person pictures ("Man.wmf" ...), ignoring letter case.
bool is_default_icon(const std::string& name);

// The user's picture folder, where pictures of the user's own go and the
// installed sets are copied to: the user's data folder and "Icons/"; a test
// may name another (`user_icon_folder_override`).
extern std::string user_icon_folder_override;
std::string user_icon_folder();

// The pictures to choose from for a role: entry 0 the empty choice, then the
// "*.wmf" and "*.bmp" files (any letter case) of the user's folder and of the
// installed folder (its style folder first), one entry a name (the user's
// own first), sorted by name ignoring case; the organization's roles leave
// out the person pictures. Files that are no regular file or have a name too
// long for the record are left out and named in `skipped` with the reason;
// a file that cannot be read as a picture is listed (it is drawn as an empty
// square).
struct icon_entry {
  std::string name;  // as stored in the record; "" for entry 0
  std::string path;  // the file; "" for entry 0
};
struct icon_listing {
  std::vector<icon_entry> entries;
  std::vector<std::string> skipped;
};
icon_listing list_icon_files(int role);

// Copies the installed default pictures (the person pictures and
// "Charity.wmf") of the style folders, light colours first, into the user's
// folder; a file already there is never replaced, the installed folder is
// never written, failures are ignored.
void copy_icon_sets();

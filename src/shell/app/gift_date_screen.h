#pragma once
// The screen of the main list's "Gift Date · IRS Discount Rate" line: the
// date of gift and the IRS discount rate month of the case.
void gift_date_screen();

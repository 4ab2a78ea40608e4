#pragma once
// The three wordings of a charitable lead plan's payments to the
// organization, used by the lead trust picture diagrams: the caption beside
// the payment flow, the sentence of the "Benefits" panel and the sentence of
// the "How it Works" panel. Each appends to the text.
#include <string>

void lead_payment_caption(std::string& out, int plan);
void lead_payment_sentence(std::string& out, int plan);
void lead_payment_how_it_works_sentence(std::string& out, int plan);

/*
 * Writes an uncompressed skin holding one form, with a left-aligned part 100000 wide beside a
 * client part, so that its left border outgrows any window.
 */
#include "covering_skin.h"

#include "se_source.h"

void WriteCoveringSkin(const QString& file) {
  TSeSkinSource skin;
  auto form = std::make_unique<TSeSkinObject>();
  form->Name = QStringLiteral("Form");
  form->Kind = skForm;
  auto* left = new TSeSkinObject(form.get());
  left->Kind = skLeft;
  left->Align = saLeft;
  left->Width = 100000;
  auto* client = new TSeSkinObject(form.get());
  client->Kind = skClient;
  client->Align = saClient;
  skin.Objects.push_back(std::move(form));
  skin.SaveToFile(file, TSeSkinFilterUncompressed::Class());
}

// What the dn/dc estimate hands its result to: the summary's dn/dc box and its results. The
// dn/dc window knows only this face, not the summary window itself, and passes numbers.
#pragma once

#include <QString>

namespace vorlane::ui {

class DnDcReceiver {
 public:
  virtual ~DnDcReceiver() = default;

  // Shows the estimate in the dn/dc box without taking it as dn/dc.
  virtual void OfferDnDc(float estimate) = 0;
  // Takes what the dn/dc box holds (the estimate offered, or what it held before) as dn/dc: K, Mw
  // and A2 formed from it, the Zimm Plot command, and the focus in the box.
  virtual void TakeDnDcFromBox() = 0;
  // Shows results kept from before: the dn/dc and its uncertainty as typed then, taken again.
  virtual void RestoreResults(const QString& dnDcText, const QString& dnDcErrText) = 0;
};

}  // namespace vorlane::ui

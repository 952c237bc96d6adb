#include "shell/damage_notice.hh"

#include "base/codepage.hh"
#include "records/database_files.hh"
#include "records/letter_rules.hh"
#include "shell/key_input.hh"
#include "shell/title_line.hh"

namespace wortfix {

std::string DamagedDatabaseMessage(const std::string& name) { return name + Cp437(" beschädigt! wortfix-db check"); }

bool NoticeDamagedDatabase(Program& program)
{
    DatabaseFiles& files = program.files;
    if (!files.database.IsOpen() || files.database.HoldsWholeRecords()) return false;
    const std::string previous = program.shell.MessageText;
    const KeyCode last_key = program.shell.LastKey;
    program.shell.MessageText = DamagedDatabaseMessage(*DatabaseFileName(files.database.Letter()));
    ShowMessage(program);
    program.console.Beep();
    WaitKey(program);
    program.shell.LastKey = last_key;
    program.shell.MessageText = previous;
    ShowMessage(program);
    return true;
}

}  // namespace wortfix

/** The content of the "Syntax Reference" window: tabs of sections of code samples, each with a description key. */

export interface ReferenceItem {
  code: string;
  /** Key under "nodeEditor.reference.item". */
  key: string;
}

export interface ReferenceSection {
  /** Key under "nodeEditor.reference.section". */
  key: string;
  items: ReferenceItem[];
}

export interface ReferenceTab {
  /** Key under "nodeEditor.reference.tab". */
  key: 'formatting' | 'logic' | 'audio' | 'actions';
  sections: ReferenceSection[];
}

const item = (code: string, key: string): ReferenceItem => ({ code, key });

export const syntaxReference: ReferenceTab[] = [
  {
    key: 'formatting',
    sections: [
      {
        key: 'textStyling',
        items: [item('<custom>Styled Text</custom>', 'customStyle'), item('<link node_id>Link Text</link>', 'link')],
      },
      { key: 'comments', items: [item('/* This is a comment */', 'comment')] },
    ],
  },
  {
    key: 'logic',
    sections: [
      {
        key: 'variables',
        items: [
          item('{set($score, 10)}', 'setValue'),
          item('{set($name, "hello")}', 'setString'),
          item('{set($total, $score + 5)}', 'setExpression'),
          item('{set($copy, $score)}', 'setCopy'),
          item('{print($score)}', 'print'),
          item('{print($score, "default value")}', 'printFallback'),
          item('{print($name, cap=true)}', 'printCap'),
          item('{log("debug message")}', 'log'),
        ],
      },
      {
        key: 'conditionals',
        items: [
          item('{if($score > 5)\nYou win!\n}', 'if'),
          item('{if($hasKey == false)\nDoor is locked\n}else{\nYou enter the room\n}', 'ifElse'),
          item('{if($name == "alice")\nHello Alice!\n}', 'ifString'),
          item('{if(true)\nalways shown\n}', 'ifLiteral'),
        ],
      },
      {
        key: 'loops',
        items: [
          item('{for ($i in 3)\nItem {print($i)}\n}', 'forCount'),
          item('{for ($i in range(1, 4))\nItem {print($i)}\n}', 'forRange'),
          item('{for ($i in $count)\nItem\n}', 'forVariable'),
        ],
      },
    ],
  },
  {
    key: 'audio',
    sections: [
      {
        key: 'music',
        items: [
          item('[Music(music_key)]', 'musicIn'),
          item('[Music(music_key, 2)]', 'musicIn2'),
          item('[StopMusic()]', 'musicOut'),
          item('[StopMusic(3)]', 'musicOut3'),
        ],
      },
      {
        key: 'ambient',
        items: [
          item('[Ambient(ambient_key)]', 'ambientIn'),
          item('[Ambient(ambient_key, 2)]', 'ambientIn2'),
          item('[StopAmbient()]', 'ambientOut'),
          item('[StopAmbient(3)]', 'ambientOut3'),
        ],
      },
      { key: 'soundEffects', items: [item('[SFX(sfx_key)]', 'sfx')] },
      { key: 'voice', items: [item('[Voice(voice_key)]', 'voice')] },
    ],
  },
  {
    key: 'actions',
    sections: [
      {
        key: 'flowControl',
        items: [
          item('[Pause(2)]', 'pause'),
          item('[TextSpeed(1.5)]', 'textSpeed'),
          item('[AwaitClick()]', 'awaitClick'),
          item('[LinkOption(node_id,option_text)]', 'linkOption'),
          item('[AutoLink(node_id)]', 'autoLink'),
          item('[SwitchScene(scene_name)]', 'switchScene'),
          item('[ClickClear()]', 'clickClear'),
          item('[Event(arg1, arg2)]', 'event'),
          item('[Event(event_key, prop1, prop2)]', 'eventProps'),
        ],
      },
      {
        key: 'characterControl',
        items: [
          item('[SetCharacter(name)]', 'setCharacter'),
          item('[SetCharacter()]', 'clearCharacter'),
          item('[SetCharacter(name, variant)]', 'setCharacterVariant'),
          item('[CharacterVariant(happy)]', 'characterVariant'),
        ],
      },
    ],
  },
];
